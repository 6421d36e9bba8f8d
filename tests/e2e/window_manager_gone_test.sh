#!/usr/bin/env bash
# The window manager is killed (SIGKILL, so its check window goes but the root's property that
# names it stays) while the fire burns: F11 then fills the screen as it does with no window
# manager, and F11 again brings the window back. Usage: window_manager_gone_test.sh PROGRAM
# [ARTIFACT_DIR]
source "$(dirname "$0")/../../testing/e2e.sh" "$@"

start_xvfb
start_window_manager
open_effect_window window
wait_window "Emberlet - .* fps" 3 >/dev/null || fail "no frame-rate title within 3 s"
eval "$(xdotool getwindowgeometry --shell "$window")"
windowed="${WIDTH}x$HEIGHT"
kill -9 "$WM_PID"
wait "$WM_PID" 2>/dev/null || true
WM_PID=
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "the root lost its check property"

# size_is WIDTH HEIGHT [X Y]: the window's client area has that size (and place) now.
size_is() {
    eval "$(xdotool getwindowgeometry --shell "$window")"
    [ "$WIDTH" -eq "$1" ] && [ "$HEIGHT" -eq "$2" ] && { [ $# -lt 4 ] || { [ "$X" -eq "$3" ] && [ "$Y" -eq "$4" ]; }; } && echo yes
}
type_key "$window" F11
wait_output 3 size_is 1280 1024 0 0 >/dev/null ||
    fail "F11 after the window manager died: client area $(xdotool getwindowgeometry "$window" | tr '\n' ' '), expected 1280x1024 at 0,0"
echo "F11 after the window manager died: $windowed -> 1280x1024"
type_key "$window" F11
wait_output 3 size_is "${windowed%x*}" "${windowed#*x}" >/dev/null ||
    fail "second F11: client area $(xdotool getwindowgeometry "$window" | tr '\n' ' '), expected $windowed"
type_key "$window" Escape
expect_exit 10 0 ESC
echo "PASS"
