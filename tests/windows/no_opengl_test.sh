#!/usr/bin/env bash
# The Windows program under Wine on an X server without OpenGL (Xvfb -extension GLX): OK on
# the help box brings the "Fatal Blow" box instead of a window, its line goes to standard
# error, and the run ends with status 1.
# Usage: no_opengl_test.sh WINE_RUN EXE [ARTIFACT_DIR]
source "$(dirname "$0")/e2e_lib.sh" "$1" "$2" "${3:-}"

start_xvfb -extension GLX
start_window_manager
start_exe
box=$(wait_window "Emberlet" 30) || fail "no help box within 30 s"
type_key "$box" Return
fatal=$(wait_window "Fatal Blow" 15) || fail "no \"Fatal Blow\" box within 15 s of OK"
screenshot "$fatal" windows_fatal_blow.png >/dev/null
type_key "$fatal" Return
wait_exit 15
[ "$EXIT_STATUS" -eq 1 ] || fail "exit status $EXIT_STATUS after the \"Fatal Blow\" box, expected 1"
grep -q '^emberlet: Failed to create the effect window\.\|^emberlet: Failed to initialize' "$PROGRAM_ERR" ||
    fail "no line for the failure on standard error"
echo "ok: $(grep '^emberlet:' "$PROGRAM_ERR" | tr -d '\r')"
echo "PASS: without OpenGL the \"Fatal Blow\" box and status 1"
