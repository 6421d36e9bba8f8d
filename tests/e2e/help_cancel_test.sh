#!/usr/bin/env bash
# The help box appears with its caption; Escape (Cancel) or closing the box ends the program
# with status 0 and no effect window ever appears.
# Usage: help_cancel_test.sh PROGRAM SEND_DELETE_WINDOW [ARTIFACT_DIR]
SEND_DELETE=$2
set -- "$1" "${3:-}"
source "$(dirname "$0")/lib.sh" "$@"

start_xvfb
for way in Escape close; do
    start_program
    box=$(wait_window "Emberlet" 10) || fail "no window titled \"Emberlet\" (the help box) within 10 s"
    [ -z "$(program_windows)" ] || fail "the effect window exists while the help box is up"
    xprop -id "$box" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_DIALOG ||
        fail "the \"Emberlet\" window is not a dialog box"
    screenshot "$box" help_box.png >/dev/null

    if [ "$way" = Escape ]; then
        type_key "$box" Escape
    else
        "$SEND_DELETE" "$box"
    fi
    for _ in $(seq 100); do
        kill -0 "$PROGRAM_PID" 2>/dev/null || break
        [ -z "$(program_windows)" ] || fail "an effect window appeared after $way on the help box"
        sleep 0.05
    done
    expect_exit 5 0 "$way on the help box"
    echo "$way on the help box: status 0, no effect window"
done
echo "PASS"
