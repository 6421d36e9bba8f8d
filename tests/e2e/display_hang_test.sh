#!/usr/bin/env bash
# An X server that has stopped answering (SIGSTOP: it accepts connections and says nothing, as
# a dead ssh tunnel does) holds neither the start nor the end of the program. Stopped before the
# start, the program gives up with its "cannot open a display" line within its 5 s; stopped at
# the start or in the middle of the run, interrupt, termination and hang-up end it within 2 s,
# with the status the same signal gives when the server answers: 128 + the signal's number for
# the program, the module's own status for the screen saver's module (--root). A Wayland
# compositor stopped before the start is given up on in the same way.
# Usage: display_hang_test.sh PROGRAM [ARTIFACT_DIR]
source "$(dirname "$0")/../../testing/e2e.sh" "$@"

# SIGINT as a terminal leaves it: a script's background job would ignore it.
real_program=$PROGRAM
PROGRAM=$ARTIFACTS/with_default_interrupt
printf '#!/bin/sh\nexec env --default-signal=INT "%s" "$@"\n' "$real_program" >"$PROGRAM"
chmod +x "$PROGRAM"

XVFB_STOPPED=
resume_xvfb() {
    if [ -n "$XVFB_STOPPED" ]; then
        kill -CONT "$XVFB_PID"
        XVFB_STOPPED=
    fi
}
stop_xvfb_process() {
    kill -STOP "$XVFB_PID"
    XVFB_STOPPED=yes
}
trap 'resume_xvfb; cleanup' EXIT

start_xvfb

# The module's status for each signal while the server answers: the one to keep when it does not.
declare -A module_status
for sig in TERM INT HUP; do
    start_program --root
    wait_output 5 program_windows >/dev/null || fail "no module window within 5 s"
    sleep 0.5
    kill -"$sig" "$PROGRAM_PID"
    wait_exit 3
    module_status[$sig]=$EXIT_STATUS
done
echo "the module's statuses with an answering server: TERM ${module_status[TERM]}, INT ${module_status[INT]}, HUP ${module_status[HUP]}"

# expected MODE SIGNAL: the status that signal must give in that mode.
expected() {
    if [ "$1" = module ]; then
        echo "${module_status[$2]}"
    else
        echo $((128 + $(kill -l "$2")))
    fi
}
# start_in MODE: starts the program in that mode.
start_in() {
    if [ "$1" = module ]; then start_program --root; else start_program; fi
}

# ends_within LIMIT EXPECTED WHAT: the program ends within LIMIT seconds of now with status
# EXPECTED; prints how long it took.
ends_within() {
    local start=$EPOCHREALTIME took
    wait_exit $((${1%.*} + 2))
    took=$(since "$start")
    awk -v t="$took" -v l="$1" 'BEGIN { exit !(t <= l) }' || fail "$3: ended after $took s, expected within $1 s"
    [ "$EXIT_STATUS" -eq "$2" ] || fail "$3: exit status $EXIT_STATUS, expected $2"
    echo "$3: status $EXIT_STATUS after $took s"
}

# ---- stopped before the start: no answer, no signal. The line comes within the 5 s bound.
stop_xvfb_process
for args in "" "--fps 30" "--root"; do
    read -r -a words <<<"$args"
    start_program ${words[@]+"${words[@]}"}
    ends_within 7 1 "stopped server, ${args:-no options}, no signal"
    grep -qx "emberlet: cannot open a display: DISPLAY=$DISPLAY does not answer (5 s)" "$PROGRAM_ERR" ||
        fail "no line saying that the display does not answer: $(head -c 300 "$PROGRAM_ERR")"
done

# ---- stopped before the start, then a signal while the program waits for the server.
for mode in program module; do
    for sig in TERM INT HUP; do
        start_in "$mode"
        sleep 1
        kill -"$sig" "$PROGRAM_PID"
        ends_within 2 "$(expected "$mode" "$sig")" "stopped at the start, $mode, SIG$sig"
    done
done
resume_xvfb

# ---- stopped in the middle of the run, the fire drawing; then a signal.
for mode in program module; do
    for sig in TERM INT HUP; do
        if [ "$mode" = program ]; then
            open_effect_window window
        else
            start_program --root
            window=$(wait_output 5 program_windows) || fail "no module window within 5 s"
        fi
        wait_until 3 viewable "$window" || fail "$mode: its window $window is not shown"
        sleep 1
        stop_xvfb_process
        sleep 1
        kill -0 "$PROGRAM_PID" 2>/dev/null || fail "$mode ended while the server was stopped"
        kill -"$sig" "$PROGRAM_PID"
        ends_within 2 "$(expected "$mode" "$sig")" "stopped mid-run, $mode, SIG$sig"
        resume_xvfb
    done
done

# ---- a Wayland compositor stopped before the start.
start_compositor weston
kill -STOP "$COMPOSITOR_PID"
compositor_stopped=yes
trap '[ -z "$compositor_stopped" ] || kill -CONT "$COMPOSITOR_PID"; resume_xvfb; cleanup' EXIT
start_program
ends_within 7 1 "stopped compositor, no signal"
grep -qx "emberlet: cannot open a display: WAYLAND_DISPLAY=$COMPOSITOR_SOCKET does not answer (5 s)" "$PROGRAM_ERR" ||
    fail "no line saying that the compositor does not answer: $(head -c 300 "$PROGRAM_ERR")"
start_program
sleep 1
kill -TERM "$PROGRAM_PID"
ends_within 2 143 "stopped compositor, SIGTERM at the start"
kill -CONT "$COMPOSITOR_PID"
compositor_stopped=
echo "PASS"
