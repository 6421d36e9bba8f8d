#!/usr/bin/env bash
# Interrupt, termination and hang-up end the program as they always did (it dies by the
# signal: status 128 + its number), and whatever shows its box goes with it: SDL's box process
# on X11, zenity on Wayland. Ctrl+C in a terminal (SIGINT to the whole process group) ends the
# program and its box, during the box and during the fire.
# Usage: signal_test.sh PROGRAM [ARTIFACT_DIR]
source "$(dirname "$0")/../../testing/e2e.sh" "$@"

# The program leads a process group of its own, as a terminal's job would, with SIGINT as a
# terminal leaves it (a script's background job would ignore it). Its own pid (under weston
# start_program's is that of a shell around it) is written to $PID_FILE.
real_program=$PROGRAM
PROGRAM=$ARTIFACTS/as_a_terminal_job
PID_FILE=$ARTIFACTS/program.pid
printf '#!/bin/sh\necho $$ >"%s"\nexec setsid env --default-signal=INT "%s" "$@"\n' "$PID_FILE" \
    "$real_program" >"$PROGRAM"
chmod +x "$PROGRAM"
start() {
    rm -f "$PID_FILE"
    start_program
    wait_until 2 test -s "$PID_FILE" || true
    PID=$(cat "$PID_FILE") || fail "the program did not start"
}

# box_child [NAME]: the pid of the program's child (named NAME, if given) once it runs.
box_child() {
    pgrep -P "$PID" ${1:+-x "$1"} | head -n1
}
# gone PID: the process has ended (or is only waiting to be reaped).
gone() {
    local state
    state=$(ps -o stat= -p "$1" 2>/dev/null || true)
    [ -z "$state" ] || [[ $state == Z* ]]
}
# ends_by SIGNAL WHAT: the program died by the signal within 5 s.
ends_by() {
    local number
    number=$(kill -l "$1")
    expect_exit 5 $((128 + number)) "$2 (ended by SIG$1)"
}
# box_gone PID WHAT [TITLE]: the box's process (and its window on X11) are gone within 3 s.
box_gone() {
    wait_until 3 box_and_window_gone "$1" "${3:-}" ||
        fail "$2: the box's process $1 is still there after the program ended"
    echo "$2: the program ended by the signal and its box went with it"
}
box_and_window_gone() {
    gone "$1" && { [ -z "$2" ] || [ -z "$(find_window "$2")" ]; }
}

# ---- X11: a signal to the program, and Ctrl+C to its group, while the help box is up
start_xvfb
for sig in TERM INT HUP INT-group; do
    start
    wait_window "Emberlet" 10 >/dev/null || fail "no help box within 10 s"
    child=$(wait_output 2 box_child) || fail "no box process under the program"
    if [ "$sig" = INT-group ]; then
        kill -INT -- "-$PID"
    else
        kill -s "$sig" "$PID"
    fi
    ends_by "${sig%-group}" "X11, SIG$sig during the box"
    box_gone "$child" "X11, SIG$sig during the box" Emberlet
done

# ---- X11: termination, and Ctrl+C to the group, while the fire burns
for sig in TERM INT-group; do
    start
    type_key "$(wait_window "Emberlet" 10)" Return
    wait_program_window 5 >/dev/null || fail "no effect window within 5 s of OK"
    if [ "$sig" = INT-group ]; then
        kill -INT -- "-$PID"
    else
        kill -s "$sig" "$PID"
    fi
    ends_by "${sig%-group}" "X11, SIG$sig during the fire"
    echo "X11, SIG$sig during the fire: the program ended by the signal"
done

# ---- Wayland: a signal to the program while zenity shows the help box
start_compositor weston
for sig in TERM INT HUP; do
    start
    zenity=$(wait_output 10 box_child zenity) || fail "no zenity under the program"
    wait_err 'set_app_id\("zenity"\)' 1 10 || fail "no help box (zenity) within 10 s"
    kill -s "$sig" "$PID"
    ends_by "$sig" "Wayland, SIG$sig during the box"
    box_gone "$zenity" "Wayland, SIG$sig during the box"
done
echo "PASS"
