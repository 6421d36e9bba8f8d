#!/usr/bin/env bash
# Screens that are not 24-bit: the boxes in the colours they have at depth 24, as the screen's
# pixels encode them, at depth 16 (565, as VNC servers often run) and at depth 8 (a colour
# map), with their buttons labelled: the help box, and the "Fatal Blow" box that a screen of
# depth 8 gets after OK (it has no OpenGL), compared with the one at depth 24 without GLX. At
# depth 30, whose pixels SDL's box cannot write, zenity's box instead, which OK answers as it
# answers SDL's. Where OpenGL runs, OK lights the fire; at depth 16 the screen shows its smoke
# as at depth 24, within 565's rounding, and without Composite (no 32-bit visual) it still lights.
# Usage: screen_depth_test.sh PROGRAM VIEW_POINTS [ARTIFACT_DIR]
VIEW_POINTS=$2
set -- "$1" "${3:-}"
source "$(dirname "$0")/../../testing/e2e.sh" "$@"

# boxes NAME DEPTH [XVFB_OPTION...]: the help box's picture into $ARTIFACTS/help_NAME.png, then
# OK: the fire in place and ESC, or the "Fatal Blow" box's picture into fatal_NAME.png, its OK
# and status 1.
boxes() {
    local name=$1 came id
    XVFB_SCREEN=1024x768x$2 start_xvfb "${@:3}"
    start_program
    id=$(wait_window "Emberlet" 10) || fail "$name: no help box within 10 s"
    sleep 0.3 # drawn
    screenshot "$id" "help_$name.png" >/dev/null
    type_key "$id" Return
    wait_until 5 fire_or_failure || fail "$name: neither the fire's window nor a \"Fatal Blow\" box within 5 s of OK"
    if id=$(find_window "Fatal Blow") && [ -n "$id" ]; then
        sleep 0.3
        screenshot "$id" "fatal_$name.png" >/dev/null
        type_key "$id" Return
        expect_exit 10 1 "the \"Fatal Blow\" box ($name)"
        came="the \"Fatal Blow\" box"
    else
        id=$(shown_program_window)
        wait_until 3 has_rate_title "$id" || fail "$name: no frame-rate title"
        wait_fire_seconds "$id" 2 # the fire built up, its smoke steady
        fire_in_place "$(screenshot "$id" "fire_$name.png")" "$(client_size "$id")" 'log.*'
        shown_on_screen "$id" "screen_$name.png"
        type_key "$id" Escape
        expect_exit 10 0 "ESC ($name)"
        came="the fire"
    fi
    stop_xvfb
    echo "$name: the help box, then $came"
}
# shown_on_screen WINDOW FILE: the window's area of the root window, as the screen shows it (a
# window's own picture has its visual's bits, which can be more than the screen's).
shown_on_screen() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
    import -window root -crop "${WIDTH}x$HEIGHT+$X+$Y" +repage "$ARTIFACTS/$2" ||
        fail "no picture of the screen"
}
fire_or_failure() {
    [ -n "$(find_window "Fatal Blow")" ] || [ -n "$(shown_program_window)" ]
}
# like NAME PICTURE: the picture is depth 24's of the same box within 565's rounding (each
# channel by up to 4 levels in 255: 0.008 over the box), where SDL's colours written as the
# pixels themselves gave a teal box with lime text at depth 16 (about 0.2).
like() {
    local difference
    difference=$(picture_difference "$ARTIFACTS/$2_24.png" "$ARTIFACTS/$2_$1.png")
    awk -v d="$difference" 'BEGIN { exit !(d < 0.02) }' ||
        fail "depth $1: the $2 box differs from depth 24's by $difference ($ARTIFACTS/$2_$1.png)"
    echo "depth $1: the $2 box as at depth 24 (difference $difference)"
}

# smoke_like NAME: the mean colour of the smoke above the flames (400x200 of the 640x480
# window, rows 100 to 300) as the screen shows it, within one step of the screen's red, green
# and blue (5, 6 and 5 bits at depth 16: 8.2, 4.0 and 8.2 levels in 255) of depth 24's. Drawn
# into a 5/6/5 buffer, each faint layer's share of red, under one step, was lost: about
# (5, 6, 0) against (35, 17, 0), a green haze.
smoke_like() {
    local mean reference
    [ "$(identify -format %wx%h "$ARTIFACTS/screen_$1.png")" = 640x480 ] || fail "depth $1: the window is not 640x480"
    reference=$(smoke_mean "$ARTIFACTS/screen_24.png")
    mean=$(smoke_mean "$ARTIFACTS/screen_$1.png")
    awk -v a="$mean" -v b="$reference" -v bits="$2" 'BEGIN {
        split(a, x, " "); split(b, y, " "); split(bits, n, " ")
        for (i = 1; i <= 3; i++) if (x[i] - y[i] > 255 / (2 ^ n[i] - 1) || y[i] - x[i] > 255 / (2 ^ n[i] - 1)) exit 1
    }' || fail "depth $1: the smoke above the fire is ($mean) on the screen, against ($reference) at depth 24 ($ARTIFACTS/screen_$1.png)"
    echo "depth $1: the smoke above the fire ($mean) as at depth 24 ($reference)"
}
smoke_mean() {
    convert "$1" -crop 400x200+120+100 +repage -depth 8 \
        -format '%[fx:255*mean.r] %[fx:255*mean.g] %[fx:255*mean.b]' info:
}

boxes 24 24
boxes 24 24 -extension GLX # for the "Fatal Blow" box at depth 24
[ -f "$ARTIFACTS/fatal_24.png" ] || fail "no \"Fatal Blow\" box at depth 24 without GLX"
boxes 16 16
like 16 help
smoke_like 16 "5 6 5"
# Without Composite a 16-bit server has no visual of 8 bits per colour: the window is made with
# the screen's own.
boxes 16_without_composite 16 -extension Composite
boxes 8 8
like 8 help
[ -f "$ARTIFACTS/fatal_8.png" ] || fail "no \"Fatal Blow\" box at depth 8"
like 8 fatal

if command -v zenity >/dev/null; then
    boxes 30 30
    [ "$(identify -format %wx%h "$ARTIFACTS/help_30.png")" != "$(identify -format %wx%h "$ARTIFACTS/help_24.png")" ] ||
        fail "depth 30: SDL's box, whose pixels are wrong there, not zenity's"
    echo "depth 30: zenity's help box"
else
    echo "depth 30: zenity is not installed, left out"
fi
echo "PASS"
