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
        press "$box" Tab # from OK to Cancel
        press "$box" space
    else
        press "$box" Escape
    fi
    wait_exit 10
    [ "$EXIT_STATUS" -eq 0 ] || fail "$answer on the help box: exit status $EXIT_STATUS, expected 0"
    [ -z "$(find_window "Emberlet.*")" ] || fail "$answer on the help box: a window is still shown"
    echo "ok: $answer on the help box -> 0, no window"
done

# ---- a run: the fire where the view puts it, ENTER, SPACE, resize, F11, the close button ----
open_fire window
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

press "$window" F11
wait_size "$window" 1280x1024 5 || fail "F11: client area $(client_size "$window"), expected the screen"
sleep 1
fire_in_place "$(screenshot "$window" windows_f11.png)" 1280x1024
press "$window" F11
wait_size "$window" 800x500 5 || fail "second F11: client area $(client_size "$window"), expected 800x500"
echo "ok: F11 fills the screen and the second F11 brings back the window"

# The band where the logs are, as a mean difference between two pictures of the window.
band_difference() {
    local name x y top=100000 bottom=0
    while read -r name x y; do
        [[ $name == log* ]] || continue
        [ "$y" -lt "$top" ] && top=$y
        [ "$y" -gt "$bottom" ] && bottom=$y
    done < <("$VIEW_POINTS" "$size")
    top=$((top > 20 ? top - 20 : 0))
    convert "$1" -crop "${size%x*}x$((bottom - top + 20))+0+$top" +repage "$ARTIFACTS/band_a.png"
    convert "$2" -crop "${size%x*}x$((bottom - top + 20))+0+$top" +repage "$ARTIFACTS/band_b.png"
    { compare -metric MAE "$ARTIFACTS/band_a.png" "$ARTIFACTS/band_b.png" null: 2>&1 || true; } |
        sed -n 's/.*(\(.*\)).*/\1/p'
}
press "$window" Return
sleep 0.5
paused=$(screenshot "$window" windows_paused.png)
sleep 0.5
paused_later=$(screenshot "$window" windows_paused_later.png)
still=$(band_difference "$paused" "$paused_later")
awk -v s="$still" 'BEGIN { exit !(s < 0.002) }' || fail "ENTER: the paused picture still changes ($still)"
press "$window" space
sleep 1.5
moved=$(band_difference "$paused_later" "$(screenshot "$window" windows_turned.png)")
awk -v m="$moved" 'BEGIN { exit !(m > 0.01) }' || fail "SPACE did not turn the logs ($moved)"
echo "ok: ENTER holds the picture ($still), SPACE turns it ($moved)"

"$SEND_DELETE" "$window"
wait_exit 10
[ "$EXIT_STATUS" -eq 0 ] || fail "the close button: exit status $EXIT_STATUS, expected 0"
echo "ok: the close button ends the run with status 0"

# ---- --fullscreen, minimised, ESC ----
open_fire window --fullscreen
wait_size "$window" 1280x1024 5 || fail "--fullscreen: client area $(client_size "$window"), expected the screen"
echo "ok: --fullscreen starts filling the screen"
press "$window" F11
wait_size_change "$window" 1280x1024 5 || fail "F11 after --fullscreen: the window still fills the screen"
echo "ok: F11 after --fullscreen gives a window of $(client_size "$window")"

# Processor time of the program so far, in clock ticks.
cpu_ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$PROGRAM_PID/stat"; }
gone() { viewable "$window" || echo gone; }
xdotool windowminimize --sync "$window"
poll 40 0.05 gone >/dev/null || fail "the window is still shown after minimising it"
sleep 1
before=$(cpu_ticks)
sleep 5
percent=$(awk -v t=$(($(cpu_ticks) - before)) -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%.1f", 100 * t / hz / 5 }')
echo "processor time while minimised: $percent % of a core over 5 s"
awk -v p="$percent" 'BEGIN { exit !(p < 5) }' || fail "minimised, the program used $percent % of a core"
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowmap "$window"
sleep 1
press "$window" Escape
wait_exit 15
[ "$EXIT_STATUS" -eq 0 ] || fail "ESC: exit status $EXIT_STATUS, expected 0"
echo "ok: ESC ends the run with status 0"

# ---- a wrong option with no console: a box with the line and the usage, then status 2 ----
# Started as Explorer starts a program: through the shell (start /wait), without handles.
"$WINE_RUN" start /wait "$(wine_path "$EXE")" --bogus &
PROGRAM_PID=$!
box=$(wait_window "Emberlet" 20) || fail "a wrong option without a console: no box within 20 s"
screenshot "$box" windows_wrong_option.png >/dev/null
press "$box" Return
wait_exit 10
[ "$EXIT_STATUS" -eq 2 ] || fail "a wrong option without a console: exit status $EXIT_STATUS, expected 2"
echo "ok: a wrong option without a console shows a box and ends with status 2"
echo "PASS"
