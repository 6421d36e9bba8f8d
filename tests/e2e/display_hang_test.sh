#!/usr/bin/env bash
# An X server that has stopped answering (SIGSTOP: it accepts connections and says nothing, as
# a dead ssh tunnel does) holds neither the start nor the end of the program. Stopped before the
# start, the program gives up with its "cannot open a display" line within its 5 s; stopped at
# the start or in the middle of the run, interrupt, termination and hang-up end it within 2 s,
# with the status the same signal gives when the server answers: 128 + the signal's number for
# the program, the module's own status for the screen saver's module (--root). A Wayland
# compositor stopped before the start is given up on in the same way, by the program and by
# --root there, which would draw the desktop's background on it. The cases of each stage
# run side by side, each in a program of its own, timed from its own start or signal.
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

# When each kept program started, or was sent its signal: what its end is timed from.
declare -A since_moment
# start_kept NAME ARG...: starts the program with those arguments and keeps it as NAME.
start_kept() {
    local name=$1
    shift
    since_moment[$name]=$EPOCHREALTIME
    start_program "$@"
    keep_program "$name"
}
# signal_kept NAME SIGNAL: sends the program kept as NAME that signal.
signal_kept() {
    since_moment[$1]=$EPOCHREALTIME
    kill -"$2" "${KEPT_PID[$1]}"
}
# ends_within NAME LIMIT EXPECTED WHAT: the program kept as NAME ends within LIMIT seconds of
# its start or signal with status EXPECTED, and is the current program from then on; prints
# how long it took.
ends_within() {
    local took limit
    limit=$(patient "$2")
    use_program "$1"
    wait_exit $((${limit%.*} + 2))
    took=$(since "${since_moment[$1]}")
    awk -v t="$took" -v l="$limit" 'BEGIN { exit !(t <= l) }' || fail "$4: ended after $took s, expected within $limit s"
    [ "$EXIT_STATUS" -eq "$3" ] || fail "$4: exit status $EXIT_STATUS, expected $3"
    echo "$4: status $EXIT_STATUS after $took s"
}
# window_of NAME: waits up to 5 s for the window of the program kept as NAME; prints its id.
window_of() {
    wait_output 5 window_of_process "${KEPT_PID[$1]}"
}

start_xvfb

# The module's status for each signal while the server answers: the one to keep when it does not.
declare -A module_status
for sig in TERM INT HUP; do
    start_kept "module-$sig" --root
done
for sig in TERM INT HUP; do
    window_of "module-$sig" >/dev/null || fail "no module window of module-$sig within 5 s"
done
sleep 0.5
for sig in TERM INT HUP; do
    signal_kept "module-$sig" "$sig"
done
for sig in TERM INT HUP; do
    use_program "module-$sig"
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
# signal_each WHAT: sends each program kept as MODE-SIGNAL its signal, then checks that each
# ends within 2 s of it with the status that signal gives in that mode.
signal_each() {
    local mode sig
    for mode in program module; do
        for sig in TERM INT HUP; do
            signal_kept "$mode-$sig" "$sig"
        done
    done
    for mode in program module; do
        for sig in TERM INT HUP; do
            ends_within "$mode-$sig" 2 "$(expected "$mode" "$sig")" "$1, $mode, SIG$sig"
        done
    done
}
# start_in MODE NAME: starts the program in that mode and keeps it as NAME.
start_in() {
    if [ "$1" = module ]; then start_kept "$2" --root; else start_kept "$2"; fi
}

# ---- stopped before the start: with no signal the line comes within the 5 s bound; a signal
# while the program waits for the server ends it.
stop_xvfb_process
arg_sets=("" "--fps 30" "--root")
for i in "${!arg_sets[@]}"; do
    read -r -a words <<<"${arg_sets[i]}"
    start_kept "no-signal-$i" ${words[@]+"${words[@]}"}
done
for mode in program module; do
    for sig in TERM INT HUP; do
        start_in "$mode" "$mode-$sig"
    done
done
sleep 1
signal_each "stopped at the start"
for i in "${!arg_sets[@]}"; do
    ends_within "no-signal-$i" 7 1 "stopped server, ${arg_sets[i]:-no options}, no signal"
    grep -qx "emberlet: cannot open a display: DISPLAY=$DISPLAY does not answer (5 s)" "$PROGRAM_ERR" ||
        fail "no line saying that the display does not answer: $(head -c 300 "$PROGRAM_ERR")"
done
resume_xvfb

# ---- stopped in the middle of the run, the fire drawing; then a signal.
# The help box: a shown window titled Emberlet of no class (an effect window has that title
# too until its first frame rate).
help_box() {
    local id
    for id in $(xwininfo -root -tree 2>/dev/null | grep -E '^ +0x[0-9a-f]+ "Emberlet": \(\)' |
        awk '{print $1}' || true); do
        if viewable "$id"; then
            echo "$id"
            return 0
        fi
    done
}
# open_in MODE NAME: starts the program in that mode and keeps it as NAME once its window is
# shown (in the program's mode, after OK on its help box).
open_in() {
    local box window
    if [ "$1" = program ]; then
        start_program
        box=$(wait_output 10 help_box) || fail "$2: no help box within 10 s"
        type_key "$box" Return
    else
        start_program --root
    fi
    keep_program "$2"
    window=$(window_of "$2") || fail "$2: no window within 5 s"
    wait_until 3 viewable "$window" || fail "$2: its window $window is not shown"
}
for mode in program module; do
    for sig in TERM INT HUP; do
        open_in "$mode" "$mode-$sig"
    done
done
sleep 1
stop_xvfb_process
sleep 1
for mode in program module; do
    for sig in TERM INT HUP; do
        kill -0 "${KEPT_PID[$mode-$sig]}" 2>/dev/null || fail "$mode-$sig ended while the server was stopped"
    done
done
signal_each "stopped mid-run"
resume_xvfb

# ---- a Wayland compositor stopped before the start.
start_compositor weston
kill -STOP "$COMPOSITOR_PID"
compositor_stopped=yes
trap '[ -z "$compositor_stopped" ] || kill -CONT "$COMPOSITOR_PID"; resume_xvfb; cleanup' EXIT
# (--root: the desktop's background, on the home's own connection.)
start_kept no-signal
start_kept TERM
start_kept root-no-signal --root
start_kept root-TERM --root
sleep 1
signal_kept TERM TERM
signal_kept root-TERM TERM
ends_within TERM 2 143 "stopped compositor, SIGTERM at the start"
ends_within root-TERM 2 143 "stopped compositor, --root, SIGTERM at the start"
for name in no-signal root-no-signal; do
    ends_within "$name" 7 1 "stopped compositor, $name"
    grep -qx "emberlet: cannot open a display: WAYLAND_DISPLAY=$COMPOSITOR_SOCKET does not answer (5 s)" "$PROGRAM_ERR" ||
        fail "$name: no line saying that the compositor does not answer: $(head -c 300 "$PROGRAM_ERR")"
done
kill -CONT "$COMPOSITOR_PID"
compositor_stopped=
echo "PASS"
