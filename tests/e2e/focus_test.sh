#!/usr/bin/env bash
# On an X server without a window manager the program leaves the keyboard focus as it found it
# (the root window, where the help box's focus went back to, or PointerRoot): after ESC ends the
# run, and after a termination signal does. SDL gives its window the focus with nowhere to go
# back to, which would leave None: no window on the display taking keys. The keys go to the
# focused window as it is, so that nothing but the program moves the focus.
# Usage: focus_test.sh PROGRAM INPUT_FOCUS [ARTIFACT_DIR]
INPUT_FOCUS=$2
set -- "$1" "${3:-}"
source "$(dirname "$0")/../../testing/e2e.sh" "$@"

start_xvfb
root=$(xwininfo -root | sed -n 's/^xwininfo: Window id: \(0x[0-9a-f]*\).*/\1/p')
for end in Escape TERM; do
    open_effect_window window
    wait_window "Emberlet - .* fps" 3 >/dev/null || fail "no frame-rate title within 3 s"
    during=$("$INPUT_FOCUS")
    [ "$during" = "$(printf '0x%x' "$window")" ] || fail "the effect window ($window) does not have the focus ($during)"
    if [ "$end" = Escape ]; then
        xdotool key Escape
        expect_exit 10 0 ESC
    else
        kill -TERM "$PROGRAM_PID"
        expect_exit 10 143 SIGTERM
    fi
    after=$("$INPUT_FOCUS")
    [ "$after" = "$root" ] || [ "$after" = PointerRoot ] ||
        fail "after $end the focus is $after, expected the root window ($root) or PointerRoot"
    echo "$end: focus $during during, $after after the run"
done
echo "PASS"
