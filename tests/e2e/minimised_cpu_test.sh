#!/usr/bin/env bash
# The real program under Openbox costs no processor time while minimised: its CPU time over
# ten seconds minimised stays under 5 % of that time (a loop that spins takes 100 %), and
# restoring the window brings the frames back at once; a close request while minimised wakes
# the program and ends the run with status 0.
# Usage: minimised_cpu_test.sh PROGRAM SEND_DELETE_WINDOW [ARTIFACT_DIR] [SECONDS]
SEND_DELETE=$2
SECONDS_MINIMISED=${4:-10}
set -- "$1" "${3:-}"
source "$(dirname "$0")/../../testing/e2e.sh" "$@"

MAX_PERCENT=5

start_xvfb
start_window_manager
open_effect_window window
wait_window "Emberlet - .* fps" 3 >/dev/null || fail "no frame-rate title within 3 s"
shown=$(cpu_percent_over "$PROGRAM_PID" 2)

minimise_window "$window" || fail "the window is still shown after minimising it"
sleep 0.5 # the frame in flight and the window manager's own work
minimised_title=$(title_of "$window")
minimised=$(cpu_percent_over "$PROGRAM_PID" "$SECONDS_MINIMISED")
echo "processor time: $shown % of a core shown, $minimised % over ${SECONDS_MINIMISED} s minimised"
kill -0 "$PROGRAM_PID" || fail "the program ended while minimised"
[ "$(title_of "$window")" = "$minimised_title" ] || fail "frames were drawn while minimised"
awk -v m="$minimised" -v max="$MAX_PERCENT" 'BEGIN { exit !(m < max) }' ||
    fail "the program used $minimised % of a core while minimised (at most $MAX_PERCENT %): the loop spins"

restored_at=$EPOCHREALTIME
restore_window "$window" || fail "the window is not shown after restoring it"
wait_until 3 retitled_from "$window" "$minimised_title" ||
    fail "no new frame-rate title within 3 s of restoring"
echo "new frame-rate title $(since "$restored_at") s after restoring"

# The close box's request reaches a minimised program: it wakes the wait.
minimise_window "$window" || fail "the window is still shown after minimising it again"
sleep 0.5
"$SEND_DELETE" "$window"
expect_exit 3 0 "closing it minimised"
echo "PASS"
