#!/usr/bin/env bash
# A start-up failure is not reported as success: on an X server without OpenGL (Xvfb without
# its GLX extension), with OpenGL 1.1 alone, and on a screen of depth 8, OK on the help box
# leads to the "Fatal Blow" box for the window, the same text on standard error with a second
# line giving SDL's reason, and exit status 1 once the box is closed. With standard output and
# error closed the same failure ends the same way (descriptor 2 must not become the display
# connection, for the failure's line to be written into it).
# Usage: start_failure_test.sh PROGRAM [ARTIFACT_DIR]
source "$(dirname "$0")/../../testing/e2e.sh" "$@"

# case: the Xvfb's screen, its options, and the program's settings ("-": none).
cases=(
    "1280x1024x24 -extension:GLX closed"
    "1280x1024x24 -extension:GLX -"
    "1280x1024x24 - MESA_GL_VERSION_OVERRIDE=1.1"
    "1280x1024x8 - -"
)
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
    error=$(wait_window "Fatal Blow" 10) || fail "$what: no \"Fatal Blow\" box within 10 s of OK"
    screenshot "$error" start_failure.png >/dev/null
    [ -z "$(program_windows)" ] || fail "$what: an effect window is shown beside the error box"
    type_key "$error" Return
    expect_exit 10 1 "the start-up failure ($what)"
    if [ "$settings" != closed ]; then
        grep -qx 'emberlet: Failed to create the effect window.' "$PROGRAM_ERR" ||
            fail "$what: standard error does not say what failed"
        grep -qE '^emberlet: cannot create an OpenGL (window|context): .+' "$PROGRAM_ERR" ||
            fail "$what: standard error does not give SDL's reason"
    fi
    echo "$what: status 1; $(grep '^emberlet: ' "$PROGRAM_ERR" | tr '\n' ' ')"
    : >"$PROGRAM_ERR"
    stop_xvfb
done
echo "PASS: each failure ended with status 1"
