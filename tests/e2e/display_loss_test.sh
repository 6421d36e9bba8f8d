#!/usr/bin/env bash
# The display goes away under the program: the X server or the Wayland compositor is killed
# while the fire burns and while the help box is up. Each time the program ends within a few
# seconds with status 1 and its one line naming the display it lost (not that the help box
# could not be shown); on X11 nothing else is written (no line of Xlib's, no zenity tried on
# the dead display).
# Usage: display_loss_test.sh PROGRAM [ARTIFACT_DIR]
source "$(dirname "$0")/../../testing/e2e.sh" "$@"

# ends_lost WHAT DISPLAY: the program ended with status 1 and the line for DISPLAY.
ends_lost() {
    expect_exit 10 1 "$1"
    [ "$(err_count "^emberlet: lost the connection to the display: $2\$")" -eq 1 ] ||
        fail "$1: standard error has no line \"emberlet: lost the connection to the display: $2\""
    [ "$(err_count '^emberlet: ')" -eq 1 ] || fail "$1: other lines of the program's: $(grep '^emberlet: ' "$PROGRAM_ERR")"
    echo "$1: status 1, $(grep '^emberlet: lost' "$PROGRAM_ERR")"
}
# only_own_lines WHAT: every line on standard error is the program's own.
only_own_lines() {
    ! grep -qv '^emberlet: ' "$PROGRAM_ERR" || fail "$1: lines that are not the program's: $(grep -v '^emberlet: ' "$PROGRAM_ERR")"
}

# ---- X11: the server dies while the fire burns, then while the help box is up
for moment in fire box; do
    start_xvfb
    x_display=$DISPLAY
    if [ "$moment" = fire ]; then
        open_effect_window window
        wait_window "Emberlet - .* fps" 3 >/dev/null || fail "no frame-rate title within 3 s"
    else
        start_program
        wait_window "Emberlet" 10 >/dev/null || fail "no help box within 10 s"
    fi
    kill -9 "$XVFB_PID"
    wait "$XVFB_PID" 2>/dev/null || true
    ends_lost "X server killed ($moment)" "DISPLAY=$x_display"
    only_own_lines "X server killed ($moment)"
    stop_xvfb
done

# ---- Wayland: weston dies while the fire burns, then (three times, as it is a race with the
# help box's own end) while the help box is up
start_xvfb
for moment in fire box box box; do
    start_compositor weston
    # The keyboard focus goes to the compositor's window once, and its pointer to the bottom
    # right corner of the output, off the help box, as in the compositors' own test.
    focus "$COMPOSITOR_WINDOW"
    xdotool mousemove $((COMPOSITOR_OUTPUT[0] - 2)) $((COMPOSITOR_OUTPUT[1] - 2))
    start_program
    wait_err 'set_app_id\("zenity"\)' 1 10 || fail "no help box (zenity) within 10 s"
    if [ "$moment" = fire ]; then
        wait_err 'wl_keyboard@[0-9]+\.enter' 1 5 || fail "the help box never had the keyboard focus"
        # Under load zenity can have the focus a moment before it takes keys: OK again if the
        # first press made no window.
        for _ in 1 2 3; do
            xdotool key Return
            wait_err 'set_app_id\("emberlet"\)' 1 3 && break
        done
        wait_err 'set_title\("Emberlet - [0-9.e+]+ fps"\)' 1 10 || fail "no frame-rate title within 10 s of OK"
    fi
    kill -9 "$COMPOSITOR_PID"
    wait "$COMPOSITOR_PID" 2>/dev/null || true
    ends_lost "weston killed ($moment)" "WAYLAND_DISPLAY=$COMPOSITOR_SOCKET"
    stop_compositor
    : >"$PROGRAM_ERR"
done
echo "PASS"
