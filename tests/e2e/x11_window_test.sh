#!/usr/bin/env bash
# Runs the X11 window tests on a private Xvfb. Usage: x11_window_test.sh TEST_BINARY
source "$(dirname "$0")/../../testing/e2e.sh" "$1" ""
start_xvfb
"$PROGRAM"
