#!/usr/bin/env bash
# The help box appears with its caption; Escape (Cancel) or closing the box ends the program
# with status 0 and no effect window ever appears.
# Usage: help_cancel_test.sh PROGRAM SEND_DELETE_WINDOW [ARTIFACT_DIR]
SEND_DELETE=$2
set -- "$1" "${3:-}"
source "$(dirname "$0")/../../testing/e2e.sh" "$@"

start_xvfb
# ended_without_window WAY: true once the program has ended; fails the test as soon as an
# effect window shows.
ended_without_window() {
    [ -z "$(program_windows)" ] || fail "an effect window appeared after $1 on the help box"
    ended "$PROGRAM_PID"
}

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
    wait_until 5 ended_without_window "$way" || true
    expect_exit 5 0 "$way on the help box"
    echo "$way on the help box: status 0, no effect window"
done
echo "PASS"
