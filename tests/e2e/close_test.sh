#!/usr/bin/env bash
# The window's close request (WM_DELETE_WINDOW, as a window manager's close box sends it)
# ends the run with status 0. Usage: close_test.sh PROGRAM SEND_DELETE_WINDOW [ARTIFACT_DIR]
SEND_DELETE=$2
set -- "$1" "${3:-}"
source "$(dirname "$0")/../../testing/e2e.sh" "$@"

start_xvfb
open_effect_window window
wait_window "Emberlet - .* fps" 3 >/dev/null || fail "no frame-rate title within 3 s"

"$SEND_DELETE" "$window"
expect_exit 3 0 "the close request"
echo "PASS: the close request ends the run with status 0"
