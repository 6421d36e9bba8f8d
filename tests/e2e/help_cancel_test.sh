#!/usr/bin/env bash
# The help box appears with its caption; Escape (Cancel) ends the program with status 0 and
# no effect window ever appears. Usage: help_cancel_test.sh PROGRAM [ARTIFACT_DIR]
source "$(dirname "$0")/lib.sh" "$@"

start_xvfb
start_program
box=$(wait_window "Emberlet" 10) || fail "no window titled \"Emberlet\" (the help box) within 10 s"
[ -z "$(program_windows)" ] || fail "the effect window exists while the help box is up"
xprop -id "$box" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_DIALOG ||
    fail "the \"Emberlet\" window is not a dialog box"
screenshot "$box" help_box.png >/dev/null

type_key "$box" Escape
for _ in $(seq 100); do
    kill -0 "$PROGRAM_PID" 2>/dev/null || break
    [ -z "$(program_windows)" ] || fail "an effect window appeared after Cancel"
    sleep 0.05
done
wait_exit 5
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS after Cancel, expected 0"
echo "PASS: help box shown, Cancel ends with status 0 and no window"
