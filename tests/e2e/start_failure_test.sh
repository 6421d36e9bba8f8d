#!/usr/bin/env bash
# A start-up failure is not reported as success: on an X server without OpenGL (Xvfb without
# its GLX extension), with OpenGL 1.1 alone, on a screen of depth 8, with an OpenGL driver that
# will not load (LIBGL_DRIVERS_PATH naming no folder: libGL falls back to GLX on the server,
# which refuses it with an X error), and with that fallback forced (LIBGL_ALWAYS_INDIRECT),
# OK on the help box leads to the "Fatal Blow" box for the window, the same text on standard
# error with a second line giving SDL's reason, no X error of Xlib's, and exit status 1 once the
# box is closed. With standard output and error closed the same failure ends the same way
# (descriptor 2 must not become the display connection, for the failure's line to be written
# into it). The screen saver's module with the driver that will not load and with the forced
# fallback: the same lines, no box, status 1. Mesa 24.2 and later (Debian 13) build their
# drivers into one library that LIBGL_DRIVERS_PATH does not move; where the driver loads
# regardless (the fire burns, and Mesa names no driver it failed to load), that case says so
# and is left out.
# Usage: start_failure_test.sh PROGRAM [ARTIFACT_DIR]
source "$(dirname "$0")/../../testing/e2e.sh" "$@"

# case: the Xvfb's screen, its options, and the program's settings ("-": none).
cases=(
    "1280x1024x24 -extension:GLX closed"
    "1280x1024x24 -extension:GLX -"
    "1280x1024x24 - MESA_GL_VERSION_OVERRIDE=1.1"
    "1280x1024x8 - -"
    "1280x1024x24 - LIBGL_DRIVERS_PATH=/nonexistent"
    "1280x1024x24 - LIBGL_ALWAYS_INDIRECT=1"
)
# True when the driver loaded although LIBGL_DRIVERS_PATH names no folder.
driver_loaded_anyway() {
    [[ $1 == LIBGL_DRIVERS_PATH=* ]] && ! grep -q 'failed to load driver' "$PROGRAM_ERR"
}
# What came first after OK: "box ID" for the error box, "window ID" for the fire's window.
box_or_window() {
    local id
    id=$(find_window "Fatal Blow")
    [ -z "$id" ] || { echo "box $id"; return; }
    id=$(shown_program_window)
    [ -z "$id" ] || echo "window $id"
}
# The module's process has ended, or its window shows.
ended_or_shown() {
    ended "$PROGRAM_PID" || [ -n "$(shown_program_window)" ]
}
for row in "${cases[@]}"; do
    read -r screen options settings <<<"$row"
    what="screen $screen, Xvfb ${options//:/ }, program $settings"
    options=${options//-extension:/-extension }
    [ "$options" = - ] && options=
    # shellcheck disable=SC2086 # the options are words
    XVFB_SCREEN=$screen start_xvfb $options
    if [ "$settings" = closed ]; then
        "$PROGRAM" >&- 2>&- &
        PROGRAM_PID=$!
    elif [ "$settings" = - ]; then
        start_program
    else
        start_program "$settings"
    fi
    box=$(wait_window "Emberlet" 10) || fail "$what: no help box within 10 s"
    type_key "$box" Return
    read -r came error < <(wait_output 10 box_or_window) ||
        fail "$what: no \"Fatal Blow\" box within 10 s of OK"
    if [ "$came" = window ] && driver_loaded_anyway "$settings"; then
        echo "$what: the driver loaded regardless, left out"
        kill -TERM "$PROGRAM_PID"
        wait_exit 3
        stop_xvfb
        continue
    fi
    [ "$came" = box ] || fail "$what: the fire's window instead of the \"Fatal Blow\" box"
    screenshot "$error" start_failure.png >/dev/null
    [ -z "$(program_windows)" ] || fail "$what: an effect window is shown beside the error box"
    type_key "$error" Return
    expect_exit 10 1 "the start-up failure ($what)"
    if [ "$settings" != closed ]; then
        grep -qx 'emberlet: Failed to create the effect window.' "$PROGRAM_ERR" ||
            fail "$what: standard error does not say what failed"
        grep -qE '^emberlet: cannot create an OpenGL (window|context): .+' "$PROGRAM_ERR" ||
            fail "$what: standard error does not give SDL's reason"
        ! grep -qE '^X Error|opcode of failed request' "$PROGRAM_ERR" ||
            fail "$what: Xlib's X error on standard error"
    fi
    echo "$what: status 1; $(grep '^emberlet: ' "$PROGRAM_ERR" | tr '\n' ' ')"
    : >"$PROGRAM_ERR"
    stop_xvfb
done

# The module, with the driver that will not load and with the fallback forced.
start_xvfb
for settings in LIBGL_DRIVERS_PATH=/nonexistent LIBGL_ALWAYS_INDIRECT=1; do
    start_program "$settings" --root
    wait_until 10 ended_or_shown || fail "the module, $settings: neither ended nor drew within 10 s"
    if ! ended "$PROGRAM_PID" && driver_loaded_anyway "$settings"; then
        echo "the module, $settings: the driver loaded regardless, left out"
        kill -TERM "$PROGRAM_PID"
        wait_exit 3
        continue
    fi
    expect_exit 10 1 "the module's start-up failure ($settings)"
    [ -z "$(find_window "Fatal Blow")" ] || fail "the module showed a box ($settings)"
    grep -qE '^emberlet: cannot create an OpenGL context: .+' "$PROGRAM_ERR" &&
        grep -qx 'emberlet: Failed to create the effect window.' "$PROGRAM_ERR" &&
        ! grep -qE '^X Error|opcode of failed request' "$PROGRAM_ERR" ||
        fail "the module, $settings: other than the program's lines after Mesa's: $(head -c 600 "$PROGRAM_ERR")"
    echo "the module, $settings: status 1; $(grep '^emberlet: ' "$PROGRAM_ERR" | tr '\n' ' ')"
done
echo "PASS: each failure ended with status 1"
