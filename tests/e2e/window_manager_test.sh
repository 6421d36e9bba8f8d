#!/usr/bin/env bash
# The program under a real window manager (Openbox): the outer size 640x480 includes the frame
# the manager draws, and Alt+F4 ends the run with status 0. (Minimising and restoring under
# the same manager: minimised_cpu_test.sh.) Usage: window_manager_test.sh PROGRAM [ARTIFACT_DIR]
source "$(dirname "$0")/../../testing/e2e.sh" "$@"

start_xvfb
start_window_manager
open_effect_window window
wait_window "Emberlet - .* fps" 3 >/dev/null || fail "no frame-rate title within 3 s"

read -r left right top bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS |
    sed -n 's/.* = \([0-9]*\), \([0-9]*\), \([0-9]*\), \([0-9]*\)$/\1 \2 \3 \4/p')
[ -n "$bottom" ] || fail "the window manager gave no frame extents"
eval "$(xdotool getwindowgeometry --shell "$window")"
echo "frame $left $right $top $bottom, client ${WIDTH}x$HEIGHT"
[ $((WIDTH + left + right)) -eq 640 ] && [ $((HEIGHT + top + bottom)) -eq 480 ] ||
    fail "outer size $((WIDTH + left + right))x$((HEIGHT + top + bottom)), expected 640x480"
screenshot "$window" window_manager.png >/dev/null

type_key "$window" alt+F4
expect_exit 5 0 "Alt+F4"
echo "PASS"
