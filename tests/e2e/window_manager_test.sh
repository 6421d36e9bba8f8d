#!/usr/bin/env bash
# The program under a real window manager (Openbox): the outer size 640x480 includes the frame
# the manager draws, minimising stops the drawing and restoring resumes it, and Alt+F4 ends
# the run with status 0. Usage: window_manager_test.sh PROGRAM [ARTIFACT_DIR]
source "$(dirname "$0")/lib.sh" "$@"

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

# Minimised: no frames are drawn; restored: the title reports frames again.
xdotool windowminimize --sync "$window"
sleep 0.3
minimised_title=$(title_of "$window")
sleep 2.5
[ "$(title_of "$window")" = "$minimised_title" ] || fail "frames were drawn while minimised"
kill -0 "$PROGRAM_PID" || fail "the program ended while minimised"
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowmap "$window"
sleep 2.5
restored_title=$(title_of "$window")
echo "title while minimised: $minimised_title; after restoring: $restored_title"
[[ "$restored_title" =~ ^Emberlet\ -\ [0-9.e+]+\ fps$ ]] && [ "$restored_title" != "$minimised_title" ] ||
    fail "no new frame-rate title after restoring"

type_key "$window" alt+F4
wait_exit 5
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS after Alt+F4, expected 0"
echo "PASS"
