#!/usr/bin/env bash
# A start-up failure is not reported as success: on an X server without OpenGL (Xvfb without
# its GLX extension) OK on the help box leads to the "Fatal Blow" box for the window, the same
# text on standard error, and exit status 1 once the box is closed.
# Usage: start_failure_test.sh PROGRAM [ARTIFACT_DIR]
source "$(dirname "$0")/lib.sh" "$@"

start_xvfb -extension GLX
start_program
box=$(wait_window "Emberlet" 10) || fail "no help box within 10 s"
type_key "$box" Return
error=$(wait_window "Fatal Blow" 10) || fail "no \"Fatal Blow\" box within 10 s of OK"
screenshot "$error" start_failure.png >/dev/null
[ -z "$(program_windows)" ] || fail "an effect window is shown beside the error box"
type_key "$error" Return
expect_exit 5 1 "the start-up failure"
grep -qx 'emberlet: Failed to create the effect window.' "$PROGRAM_ERR" ||
    fail "standard error does not say what failed"
echo "standard error: $(grep '^emberlet: ' "$PROGRAM_ERR")"
echo "PASS: the failure ended with status 1"
