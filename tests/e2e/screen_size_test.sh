#!/usr/bin/env bash
# Fullscreen without a window manager, where the window itself covers the screen, while the
# screen's size changes through RANDR (a television plugged in, `xrandr -s`): the window follows
# each new size with the fire in place, and F11 brings the window back whole onto the screen as
# it is then, however it has shrunk since the window was left.
# Usage: screen_size_test.sh PROGRAM VIEW_POINTS SCREEN_SIZE [ARTIFACT_DIR]
VIEW_POINTS=$2
SCREEN_SIZE=$3
set -- "$1" "${4:-}"
source "$(dirname "$0")/../../testing/e2e.sh" "$@"

# Xvfb takes sizes up to the one it started with.
XVFB_SCREEN=1280x1024x24 start_xvfb
"$SCREEN_SIZE" 1024x768 || fail "the screen could not be set to 1024x768"
root_size() { xwininfo -root | sed -n 's/^ *-geometry \([0-9]*x[0-9]*\)+0+0$/\1/p'; }
[ "$(root_size)" = 1024x768 ] || fail "the screen is $(root_size), not 1024x768"

# covers SIZE: the window fills the screen of that size, at 0,0.
covers() {
    eval "$(xdotool getwindowgeometry --shell "$window")"
    [ "${WIDTH}x$HEIGHT+$X+$Y" = "$1+0+0" ]
}
geometry() { xdotool getwindowgeometry "$window" | tr '\n' ' '; }

open_effect_window window
type_key "$window" F11
wait_until 3 covers 1024x768 || fail "F11 gave $(geometry), expected 1024x768 at 0,0"
for size in 800x600 1280x1024 800x600; do
    "$SCREEN_SIZE" "$size" || fail "the screen could not be set to $size"
    wait_until 3 covers "$size" || fail "after the change to $size the window is $(geometry)"
    sleep 0.5 # the frame at the new size
    fire_in_place "$(screenshot "$window" "covering_$size.png")" "$size"
    echo "the screen changed to $size: the window covers it, the fire in place"
done

# Back to the window on the 800x600 screen: the 640x480 it had, whole on the screen.
type_key "$window" F11
on_screen() {
    eval "$(xdotool getwindowgeometry --shell "$window")"
    [ "${WIDTH}x$HEIGHT" = 640x480 ] && [ "$X" -ge 0 ] && [ "$Y" -ge 0 ] &&
        [ $((X + WIDTH)) -le 800 ] && [ $((Y + HEIGHT)) -le 600 ]
}
wait_until 3 on_screen || fail "F11 back on the 800x600 screen gave $(geometry), expected 640x480 on the screen"
echo "F11 back: $(geometry)"
type_key "$window" F11
wait_until 3 covers 800x600 || fail "F11 again gave $(geometry), expected 800x600 at 0,0"
type_key "$window" Escape
expect_exit 10 0 ESC
echo "PASS"
