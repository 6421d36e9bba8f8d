#!/usr/bin/env bash
# On an X server without a window manager the program leaves the keyboard focus as it found it
# (the root window, where the help box's focus went back to, or PointerRoot): after ESC ends the
# run, after a termination signal does, and after an abrupt end, SIGKILL or SIGTERM while the
# server does not answer (the clean end cannot reach it), where the server itself must revert
# the focus. SDL gives its window the focus with nowhere to go back to, which would leave None:
# no window on the display taking keys, so that the next program's help box would get no key.
# The keys go to the focused window as it is, so that nothing but the program moves the focus;
# after an abrupt end the next program's help box takes Return typed with the pointer over it,
# the focus untouched.
# Usage: focus_test.sh PROGRAM INPUT_FOCUS [ARTIFACT_DIR]
INPUT_FOCUS=$2
set -- "$1" "${3:-}"
source "$(dirname "$0")/../../testing/e2e.sh" "$@"

start_xvfb
root=$(xwininfo -root | sed -n 's/^xwininfo: Window id: \(0x[0-9a-f]*\).*/\1/p')
for end in Escape TERM KILL hang; do
    open_effect_window window
    wait_window "Emberlet - .* fps" 3 >/dev/null || fail "no frame-rate title within 3 s"
    during=$("$INPUT_FOCUS")
    [ "$during" = "$(printf '0x%x' "$window")" ] || fail "the effect window ($window) does not have the focus ($during)"
    case $end in
    Escape)
        xdotool key Escape
        expect_exit 10 0 ESC
        ;;
    TERM | KILL)
        kill -"$end" "$PROGRAM_PID"
        expect_exit 10 $((128 + $(kill -l "$end"))) "SIG$end"
        ;;
    hang)
        # The server stops answering; SIGTERM's clean end cannot reach it and is cut short.
        kill -STOP "$XVFB_PID"
        kill -TERM "$PROGRAM_PID"
        wait_until 3 ended "$PROGRAM_PID" || { kill -CONT "$XVFB_PID"; fail "the program still ran 3 s after SIGTERM with the server stopped"; }
        kill -CONT "$XVFB_PID"
        expect_exit 1 143 "SIGTERM with the server stopped"
        ;;
    esac
    after=$("$INPUT_FOCUS")
    [ "$after" = "$root" ] || [ "$after" = PointerRoot ] ||
        fail "after $end the focus is $after, expected the root window ($root) or PointerRoot"
    echo "$end: focus $during during, $after after the run"
    if [ "$end" = KILL ] || [ "$end" = hang ]; then
        # The next program's box, the keys typed where the pointer is.
        start_program
        box=$(wait_window "Emberlet" 10) || fail "no help box after $end"
        eval "$(xdotool getwindowgeometry --shell "$box")"
        xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
        xdotool key Return
        next=$(wait_program_window 5) ||
            fail "after $end the next program's help box took no Return (focus $("$INPUT_FOCUS"))"
        echo "$end: the next program's help box took Return at the pointer"
        type_key "$next" Escape
        expect_exit 10 0 "ESC in the next program"
    fi
done
echo "PASS"
