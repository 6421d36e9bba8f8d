#!/usr/bin/env bash
# The Windows program under Wine on Xvfb with Openbox, driven as a user would: Cancel and
# Escape on the help box end it with status 0 and no window; OK opens the window whose title
# gives the frame rate, with the logs and flames where the view puts them; ENTER holds the
# picture, SPACE turns it, a resize is followed, F11 fills the screen and brings the window
# back, the close button ends the run with 0; --fullscreen starts filling the screen and ESC
# ends the run with 0; minimised it costs almost no processor time; a wrong option with no
# console shows its line and the usage in a box and ends with 2.
# Usage: run_test.sh WINE_RUN EXE|ZIP VIEW_POINTS SEND_DELETE_WINDOW [ARTIFACT_DIR]
VIEW_POINTS=$3
SEND_DELETE=$4
source "$(dirname "$0")/e2e_lib.sh" "$1" "$2" "${5:-}"

XVFB_SCREEN=1280x1024x24
start_xvfb
start_window_manager

# ---- the help box: Cancel, then Escape ----
for answer in Cancel Escape; do
    start_exe
    box=$(wait_window "Emberlet" 30) || fail "no help box within 30 s"
    if [ $answer = Cancel ]; then
        type_key "$box" Tab # from OK to Cancel
        type_key "$box" space
    else
        type_key "$box" Escape
    fi
    wait_exit 10
    [ "$EXIT_STATUS" -eq 0 ] || fail "$answer on the help box: exit status $EXIT_STATUS, expected 0"
    [ -z "$(find_window "Emberlet.*")" ] || fail "$answer on the help box: a window is still shown"
    echo "ok: $answer on the help box -> 0, no window"
done

# ---- a run: the fire where the view puts it, ENTER, SPACE, resize, F11, the close button ----
open_effect_window window
size=$(client_size "$window")
echo "window $window, client area $size, title \"$(title_of "$window")\""
sleep 2 # a flame lives 3 s: let the fire build up
fire_in_place "$(screenshot "$window" windows_run.png)" "$size"
echo "ok: the logs and the flames where the view puts them in $size"

xdotool windowsize --sync "$window" 800 500
wait_size "$window" 800x500 5 || fail "resize: client area $(client_size "$window"), expected 800x500"
sleep 1
size=800x500
fire_in_place "$(screenshot "$window" windows_resized.png)" "$size"
echo "ok: the fire follows the resize to $size"

type_key "$window" F11
wait_size "$window" 1280x1024 5 || fail "F11: client area $(client_size "$window"), expected the screen"
sleep 1
fire_in_place "$(screenshot "$window" windows_f11.png)" 1280x1024
type_key "$window" F11
wait_size "$window" 800x500 5 || fail "second F11: client area $(client_size "$window"), expected 800x500"
echo "ok: F11 fills the screen and the second F11 brings back the window"

# The band where the logs are, as a mean difference between two pictures of the window.
band="$(log_band "$size")"
type_key "$window" Return
sleep 0.5
paused=$(screenshot "$window" windows_paused.png)
sleep 0.5
paused_later=$(screenshot "$window" windows_paused_later.png)
still=$(picture_difference "$paused" "$paused_later" "$band")
awk -v s="$still" 'BEGIN { exit !(s < 0.002) }' || fail "ENTER: the paused picture still changes ($still)"
type_key "$window" space
sleep 1.5
moved=$(picture_difference "$paused_later" "$(screenshot "$window" windows_turned.png)" "$band")
awk -v m="$moved" 'BEGIN { exit !(m > 0.01) }' || fail "SPACE did not turn the logs ($moved)"
echo "ok: ENTER holds the picture ($still), SPACE turns it ($moved)"

"$SEND_DELETE" "$window"
wait_exit 10
[ "$EXIT_STATUS" -eq 0 ] || fail "the close button: exit status $EXIT_STATUS, expected 0"
echo "ok: the close button ends the run with status 0"

# ---- --fullscreen, minimised, ESC ----
open_effect_window window --fullscreen
wait_size "$window" 1280x1024 5 || fail "--fullscreen: client area $(client_size "$window"), expected the screen"
echo "ok: --fullscreen starts filling the screen"
type_key "$window" F11
wait_size_change "$window" 1280x1024 5 || fail "F11 after --fullscreen: the window still fills the screen"
echo "ok: F11 after --fullscreen gives a window of $(client_size "$window")"

xdotool windowminimize --sync "$window"
wait_until 2 not viewable "$window" || fail "the window is still shown after minimising it"
sleep 1
percent=$(cpu_percent_over "$PROGRAM_PID" 5)
echo "processor time while minimised: $percent % of a core over 5 s"
awk -v p="$percent" 'BEGIN { exit !(p < 5) }' || fail "minimised, the program used $percent % of a core"
restore_window "$window" || fail "the window is not shown again after restoring it"
sleep 1
type_key "$window" Escape
wait_exit 15
[ "$EXIT_STATUS" -eq 0 ] || fail "ESC: exit status $EXIT_STATUS, expected 0"
echo "ok: ESC ends the run with status 0"

# ---- a wrong option with no console: a box with the line and the usage, then status 2 ----
# Started as Explorer starts a program: through the shell (start /wait), without handles.
"$WINE_RUN" start /wait "$(wine_path "$EXE")" --bogus &
PROGRAM_PID=$!
box=$(wait_window "Emberlet" 20) || fail "a wrong option without a console: no box within 20 s"
screenshot "$box" windows_wrong_option.png >/dev/null
type_key "$box" Return
wait_exit 10
[ "$EXIT_STATUS" -eq 2 ] || fail "a wrong option without a console: exit status $EXIT_STATUS, expected 2"
echo "ok: a wrong option without a console shows a box and ends with status 2"
echo "PASS"
