#!/usr/bin/env bash
# The frame-rate cap under Xvfb and Openbox: at --fps 20 the program keeps to 20 frames a
# second (within 10 % over 5 s) and uses at most half the processor time it takes uncapped;
# between frames it waits for messages, so at --fps 1 a key acts in the next frame and the close
# box ends the run at once, not at the next frame.
# Usage: fps_cap_test.sh PROGRAM SEND_DELETE_WINDOW [ARTIFACT_DIR]
SEND_DELETE=$2
set -- "$1" "${3:-}"
source "$(dirname "$0")/../../testing/e2e.sh" "$@"

# Processor time goes with the frames drawn, and a frame drawn after a wait costs more than one
# drawn straight after the last (the renderer's threads wake up again): about 1.3 times as much
# beside a second copy of the suite, where the uncapped rate fell to 76 frames a second. There a
# cap of 30 took 51 % of the uncapped time by nature; 20 stays well under half wherever the
# uncapped rate is above 55. A loop that spun between frames would take about all of it.
CAP=20

# Runs the program with arguments $@ for five seconds of steady fire; sets CPU (% of a core)
# and RATE (the title's mean frame rate).
measure() {
    local window
    open_effect_window window "$@"
    wait_window "Emberlet - .* fps" 3 >/dev/null || fail "no frame-rate title within 3 s ($*)"
    sleep 1
    cpu_percent_over "$PROGRAM_PID" 5 >"$ARTIFACTS/fps_cpu" &
    RATE=$(mean_title_rate "$window" 5)
    wait $!
    CPU=$(cat "$ARTIFACTS/fps_cpu")
    close_and_time "$window"
    [ $# -gt 0 ] || UNCAPPED_CLOSE=$TOOK
}

# Closes window $1 with the close box's request; TOOK is the time until the program has ended.
close_and_time() {
    local closed_at=$EPOCHREALTIME
    "$SEND_DELETE" "$1"
    wait_exit 3
    TOOK=$(since "$closed_at")
    [ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS after closing, expected 0"
}

start_xvfb
start_window_manager

measure
uncapped_cpu=$CPU uncapped_rate=$RATE
measure --fps "$CAP"
capped_cpu=$CPU capped_rate=$RATE
echo "uncapped: $uncapped_cpu % of a core at $uncapped_rate fps; --fps $CAP: $capped_cpu % at $capped_rate fps"
awk -v r="$capped_rate" -v c="$CAP" 'BEGIN { exit !(r >= 0.9 * c && r <= 1.1 * c) }' ||
    fail "at --fps $CAP the title showed $capped_rate fps on average over 5 s (within 10 % of $CAP expected)"
awk -v c="$capped_cpu" -v u="$uncapped_cpu" 'BEGIN { exit !(c <= 0.5 * u) }' ||
    fail "at --fps $CAP the program used $capped_cpu % of a core, more than half of the $uncapped_cpu % it uses uncapped"

# One frame a second: the picture stands still between frames; a key acts in the next frame.
open_effect_window window --fps 1
wait_window "Emberlet - .* fps" 3 >/dev/null || fail "no frame-rate title at --fps 1"
type_key "$window" Return # stop the animation
sleep 2.2
still=$(screenshot "$window" fps1_still.png)
sleep 1.1
[ "$(picture_difference "$still" "$(screenshot "$window" fps1_still_later.png)")" = 0 ] ||
    fail "the stopped fire changed at --fps 1"
type_key "$window" Return # resume: the next frame, at most a second away, moves again
sleep 1.4
resumed=$(screenshot "$window" fps1_resumed.png)
moved=$(picture_difference "$still" "$resumed")
awk -v d="$moved" 'BEGIN { exit !(d > 0.001) }' ||
    fail "ENTER at --fps 1 showed no effect in the next frame (difference $moved after 1.4 s)"
# Closing takes as long as it does uncapped: a loop that slept to the next frame would add half
# a second on average.
close_and_time "$window"
echo "at --fps 1: ENTER acted in the next frame (difference $moved); the close ended the run in $TOOK s ($UNCAPPED_CLOSE s uncapped)"
awk -v t="$TOOK" -v u="$UNCAPPED_CLOSE" 'BEGIN { exit !(t < u + 0.25) }' ||
    fail "the close took $TOOK s at --fps 1 against $UNCAPPED_CLOSE s uncapped: the loop slept through it"
echo "PASS"
