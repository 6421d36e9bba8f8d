#!/usr/bin/env bash
# Fullscreen on a 1920x1080 screen: --fullscreen gives a window the size of the screen with the
# fire in its true proportions, F11 brings back the window and then fullscreen again, and ESC
# ends the run with status 0. WINDOW_MANAGER is openbox, or none for a bare X server.
# Usage: fullscreen_test.sh PROGRAM VIEW_POINTS GOLDEN_STILL WINDOW_MANAGER [ARTIFACT_DIR]
VIEW_POINTS=$2 GOLDEN_STILL=$3 MANAGER=$4
set -- "$1" "${5:-}"
source "$(dirname "$0")/../../testing/e2e.sh" "$@"

XVFB_SCREEN=1920x1080x24 start_xvfb
[ "$MANAGER" = none ] || start_window_manager

# geometry_is WINDOW WIDTH HEIGHT [X Y]: the client area has that size (and place) right now.
geometry_is() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
    [ "$WIDTH" -eq "$2" ] && [ "$HEIGHT" -eq "$3" ] && { [ $# -lt 5 ] || { [ "$X" -eq "$4" ] && [ "$Y" -eq "$5" ]; }; } && echo yes
}

open_effect_window window --fullscreen
wait_output 3 geometry_is "$window" 1920 1080 0 0 >/dev/null ||
    fail "--fullscreen: client area $(xdotool getwindowgeometry "$window" | tr '\n' ' '), expected 1920x1080 at 0,0"
# The steady fire of the golden frame (five seconds after start-up) in the screen's middle.
wait_fire_seconds "$window" 5
full=$(screenshot "$window" "fullscreen_${MANAGER}.png")
fire_in_place "$full" 1920x1080 "log.*"
# The view keeps the height from -1 to 1: the middle 1440x1080 is the golden frame's view.
# Compared with the golden frame where the logs lie, it must match far better undistorted than
# squeezed into 4:3 as a view that ignored the screen's shape would draw it.
band() { convert "$1" -resize 320x240\! -crop 320x60+0+180 +repage "$2"; }
convert "$full" -crop 1440x1080+240+0 +repage "$ARTIFACTS/fullscreen_middle.png"
band "$ARTIFACTS/fullscreen_middle.png" "$ARTIFACTS/band_middle.png"
band "$full" "$ARTIFACTS/band_squeezed.png"
band "$GOLDEN_STILL" "$ARTIFACTS/band_golden.png"
true_shape=$(picture_difference "$ARTIFACTS/band_middle.png" "$ARTIFACTS/band_golden.png")
squeezed=$(picture_difference "$ARTIFACTS/band_squeezed.png" "$ARTIFACTS/band_golden.png")
echo "log band against the golden frame: $true_shape in the true shape, $squeezed squeezed"
awk -v t="$true_shape" -v s="$squeezed" 'BEGIN { exit !(t < 0.5 * s) }' ||
    fail "the fullscreen fire is not in the golden frame's proportions ($true_shape vs $squeezed)"

# F11: the window again, with its outer size of 640x480 and the fire in its shape.
type_key "$window" F11
windowed() {
    eval "$(xdotool getwindowgeometry --shell "$window")"
    [ "$WIDTH" -le 640 ] && [ "$HEIGHT" -le 480 ] && [ "$WIDTH" -ge 600 ] && [ "$HEIGHT" -ge 400 ] && echo yes
}
wait_output 3 windowed >/dev/null ||
    fail "F11: client area $(xdotool getwindowgeometry "$window" | tr '\n' ' '), expected the window"
eval "$(xdotool getwindowgeometry --shell "$window")"
echo "after F11: ${WIDTH}x$HEIGHT at $X,$Y"
sleep 0.5
fire_in_place "$(screenshot "$window" "windowed_${MANAGER}.png")" "${WIDTH}x$HEIGHT" "log.*"

# F11 again: fullscreen once more.
type_key "$window" F11
wait_output 3 geometry_is "$window" 1920 1080 0 0 >/dev/null ||
    fail "second F11: client area $(xdotool getwindowgeometry "$window" | tr '\n' ' '), expected 1920x1080"
sleep 0.5
fire_in_place "$(screenshot "$window" "fullscreen_again_${MANAGER}.png")" 1920x1080 "log.*"

type_key "$window" Escape
expect_exit 10 0 "ESC"
echo "PASS"
