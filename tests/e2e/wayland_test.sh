#!/usr/bin/env bash
# The program in a Wayland session: a real weston with the program as its client (no X
# display), keys typed into weston's window and screenshots of it. One weston serves every case:
#   Cancel on the help box (its button, then Escape): status 0, no effect window;
#   OK: the title reports the frame rate, the picture shows logs and flames where the view
#     puts them, ENTER holds the picture still, SPACE turns it, ENTER resumes, ESC ends the
#     run by itself with status 0;
#   no zenity on PATH: the line and the help text on standard error, the fire starts, and
#     the close button of the window's title bar ends the run with status 0.
# Usage: wayland_test.sh PROGRAM VIEW_POINTS [ARTIFACT_DIR]
VIEW_POINTS=$2
set -- "$1" "${3:-$PWD/artifacts}/wayland"
source "$(dirname "$0")/lib.sh" "$@"

Output=(1024 768) # weston's output, and the client area of a fullscreen window
HelpBox='set_app_id\("zenity"\)'
EffectWindow='set_app_id\("emberlet"\)'
Focus='wl_keyboard@[0-9]+\.enter'
FpsTitle='set_title\("Emberlet - [0-9.e+]+ fps"\)'

start_xvfb
start_weston
desktop=$(screenshot "$WESTON_WINDOW" desktop.png)

# Types a key into whatever window of the desktop has the keyboard focus.
key() {
    type_key "$WESTON_WINDOW" "$1"
}
# Waits for the help box to have the keyboard focus ($1: focus events seen before it).
wait_help_box() {
    wait_err "$HelpBox" 1 10 || fail "no help box (zenity) within 10 s"
    wait_err "$Focus" $(($1 + 1)) 5 || fail "the help box never had the keyboard focus"
}

# ---- Cancel on the help box
for way in Cancel Escape; do
    start_program
    wait_help_box 0
    screenshot "$WESTON_WINDOW" help_box.png >/dev/null
    if [ "$way" = Cancel ]; then
        key Tab # from OK to Cancel
        key Return
    else
        key Escape
    fi
    expect_exit 5 0 "$way on the help box"
    [ "$(err_count "$EffectWindow")" -eq 0 ] || fail "an effect window was made after $way"
    echo "$way on the help box: status 0, no effect window"
done

# ---- OK, the fire, its keys and ESC
start_program
wait_help_box 0
key Return
opened=$EPOCHREALTIME
wait_err "$EffectWindow" 1 5 || fail "no effect window within 5 s of OK"
wait_err "$Focus" 2 5 || fail "the effect window never had the keyboard focus"
toplevel=$(grep -m1 -oE "xdg_toplevel@[0-9]+\.$EffectWindow" "$PROGRAM_ERR" | cut -d. -f1)
first_title=$(sed -n -E "/$EffectWindow/,\$p" "$PROGRAM_ERR" | grep -m1 -o "$toplevel\.set_title(.*)" |
    cut -d. -f2-)
[ "$first_title" = 'set_title("Emberlet")' ] || fail "the window's first title is $first_title"
wait_err "$FpsTitle" 1 3 || fail "no frame-rate title within 3 s; titles: $(grep -o 'set_title(.*)' "$PROGRAM_ERR" | tr '\n' ' ')"
echo "frame rate in the title after $(since "$opened") s: $(grep -oE "$FpsTitle" "$PROGRAM_ERR" | head -n1)"
windowed=$(screenshot "$WESTON_WINDOW" wayland_windowed.png)
[ "$(picture_difference "$desktop" "$windowed")" != 0 ] || fail "nothing appeared on the desktop"

# Fullscreen (weston's Super+Shift+F), the client area is the whole output and the view's
# points can be checked. Let the fire build up first (a flame lives 3 s).
key super+shift+f
sleep 2
fire=$(screenshot "$WESTON_WINDOW" wayland_fire.png)
fire_in_place "$fire" "${Output[0]}x${Output[1]}"
# (weston draws its pointer in the top left corner)
read -r r g b < <(pixel "$fire" $((Output[0] - 3)) 2)
[ "$r" -le 8 ] && [ "$g" -le 8 ] && [ "$b" -le 8 ] || fail "top right corner not black: $r $g $b"
echo "fullscreen: logs and flames where the view puts them"

key Return
sleep 0.3
paused=$(screenshot "$WESTON_WINDOW" wayland_paused.png)
sleep 1
paused_later=$(screenshot "$WESTON_WINDOW" wayland_paused_later.png)
still=$(picture_difference "$paused" "$paused_later")
[ "$still" = 0 ] || fail "the paused picture changed over a second (difference $still)"

key space
sleep 1.5
turned=$(screenshot "$WESTON_WINDOW" wayland_turned.png)
moved=$(picture_difference "$paused_later" "$turned")
awk -v m="$moved" 'BEGIN { exit !(m > 0.01) }' || fail "SPACE did not turn the view (difference $moved)"
key space

key Return
sleep 0.5
resumed=$(screenshot "$WESTON_WINDOW" wayland_resumed.png)
sleep 0.5
resumed_later=$(screenshot "$WESTON_WINDOW" wayland_resumed_later.png)
burning=$(picture_difference "$resumed" "$resumed_later")
awk -v d="$burning" 'BEGIN { exit !(d > 0.001) }' || fail "ENTER did not resume the fire (difference $burning)"
echo "difference over a second while paused: $still; after SPACE: $moved; resumed: $burning"

key Escape
pressed=$EPOCHREALTIME
expect_exit 6 0 "ESC"
echo "ESC ended the run after $(since "$pressed") s with status 0"

# ---- No zenity: the help on standard error, the fire, and the title bar's close button
nozenity=$(mktemp -d)
start_program PATH="$nozenity"
wait_err "$EffectWindow" 1 10 || fail "no effect window without zenity"
rmdir "$nozenity"
line=$(grep -m1 '^emberlet: ' "$PROGRAM_ERR" || true)
[[ "$line" =~ ^emberlet:\ cannot\ show\ the\ help\ box:\ .*zenity ]] ||
    fail "expected \"emberlet: cannot show the help box: ...zenity...\", got \"$line\""
grep -qF 'ESC : put water on the fire' "$PROGRAM_ERR" && grep -qF 'Enjoy it :-)' "$PROGRAM_ERR" ||
    fail "the help text is not on standard error"
echo "no zenity: $line"
wait_err "$Focus" 1 5 || fail "the effect window never had the keyboard focus"
wait_err "$FpsTitle" 1 3 || fail "no frame-rate title within 3 s without zenity"

# Maximised (weston's Super+Shift+M), the title bar runs along the top of the work area under
# weston's panel; its close button is the rightmost bright mark in the bar, near the right edge
# once the window is maximised.
bar_top=32 bar_height=40
marks() { # marks CROP SCALE: the bright columns (scaled to one row) or rows of a crop
    convert "$maximised" -crop "$1" +repage -colorspace gray -threshold 60% -scale "$2"! \
        -depth 8 txt:- | sed -n 's/^\([0-9]*\),\([0-9]*\):.*#\([0-9A-F]*\).*/\1 \2 \3/p' |
        awk '$3 !~ /^0+$/ { print $1 + $2 }'
}
close_button() { # sets x and y; false while the bar has no mark near the right edge
    local left right top bottom
    maximised=$(screenshot "$WESTON_WINDOW" wayland_maximised.png)
    read -r left right < <(marks "${Output[0]}x$bar_height+0+$bar_top" "${Output[0]}x1" |
        awk 'NR == 1 || $1 != last + 1 { start = $1 } { last = $1 } END { print start, last }')
    [ -n "$right" ] && [ "$right" -ge $((Output[0] - 40)) ] || return 1
    read -r top bottom < <(marks "$((right - left + 1))x$bar_height+$left+$bar_top" "1x$bar_height" |
        awk 'NR == 1 { first = $1 } { last = $1 } END { print first, last }')
    x=$(((left + right) / 2)) y=$((bar_top + (top + bottom) / 2))
}
key super+shift+m
for _ in $(seq 50); do
    close_button && break
    sleep 0.1
done
close_button || fail "no close button at the right end of the title bar (see wayland_maximised.png)"
echo "close button at $x,$y"
click_in_weston "$x" "$y"
expect_exit 5 0 "the close button"
echo "the close button ended the run with status 0"
echo "PASS"
