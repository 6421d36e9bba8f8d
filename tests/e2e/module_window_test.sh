#!/usr/bin/env bash
# The screen saver's module and the window it is given, as a hostile screen saver could treat
# it. The window destroyed at any moment after the module has looked at it, start-up included,
# ends the module with status 0 and nothing written; destroyed before, it is a window that does
# not exist. While the window, or a window it sits in, is unmapped, the module draws nothing and
# takes next to no processor time; mapped again, it draws at once. An id that cannot hold the
# fire (an InputOnly window, a pixmap, a GC, a window of another screen) gives the program's own
# line and status 1, and no text of Xlib's.
# Usage: module_window_test.sh PROGRAM HOST_WINDOW [ARTIFACT_DIR]
export HOST_WINDOW=$2 # for start_host
set -- "$1" "${3:-}"
source "$(dirname "$0")/../../testing/e2e.sh" "$@"

MAX_PERCENT=2

start_xvfb -screen 1 320x240x24

# ---- the window destroyed at a moment of the start or of the first frames. Gone before the
# module looked at it, it never was there for the module: the missing window's line and status
# 1. Gone after that: status 0 and nothing written.
for delay in 0.01 0.02 0.03 0.04 0.06 0.08 0.1 0.12 0.16 0.2 0.3; do
    start_host 320 240 window "$delay"
    start_program --window-id "$host"
    kill -USR1 "$HOST_PID"
    wait "$HOST_PID" || fail "host_window did not destroy its window"
    HOST_PID=
    seen=$(sed -n 2p "$ARTIFACTS/host_window_id")
    wait_exit 5
    if [ "$seen" = seen ]; then
        [ "$EXIT_STATUS" -eq 0 ] ||
            fail "exit status $EXIT_STATUS with the window destroyed $delay s in, expected 0"
        [ ! -s "$PROGRAM_ERR" ] ||
            fail "the module wrote with the window destroyed $delay s in: $(head -c 300 "$PROGRAM_ERR")"
        echo "window destroyed $delay s in, after the module looked at it: status 0, nothing written"
    else
        [ "$EXIT_STATUS" -eq 1 ] &&
            [ "$(cat "$PROGRAM_ERR")" = "emberlet: Failed to find the window to draw into (--window-id $host)." ] ||
            fail "status $EXIT_STATUS with the window destroyed $delay s in, before the module looked at it; expected 1 and the missing window's line: $(head -c 300 "$PROGRAM_ERR")"
        echo "window destroyed $delay s in, before the module looked at it: the missing window's line"
    fi
done

# ---- out of sight: the window unmapped, then a window it sits in.
start_host 320 240
inner=$host
inner_pid=$HOST_PID
start_program --window-id "$inner"
module=$(wait_output 5 program_windows) || fail "no module window within 5 s"
wait_until 3 has_rate_title "$module" || fail "no frame-rate title within 3 s"
start_host 400 300
outer=$host
xdotool windowreparent "$inner" "$outer"
for hidden in "$inner" "$outer"; do
    which=$([ "$hidden" = "$inner" ] && echo "the window" || echo "the window it sits in")
    xdotool windowunmap --sync "$hidden"
    sleep 0.5 # the frame in flight
    title=$(title_of "$module")
    used=$(cpu_percent_over "$PROGRAM_PID" 5)
    echo "$which unmapped: $used % of a core over 5 s"
    kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the module ended with $which unmapped"
    [ "$(title_of "$module")" = "$title" ] || fail "frames were drawn with $which unmapped"
    awk -v u="$used" -v max="$MAX_PERCENT" 'BEGIN { exit !(u < max) }' ||
        fail "the module used $used % of a core with $which unmapped (at most $MAX_PERCENT %)"
    mapped_at=$EPOCHREALTIME
    xdotool windowmap --sync "$hidden"
    wait_until 3 retitled_from "$module" "$title" ||
        fail "no new frame within 3 s of mapping $which again"
    echo "$which mapped again: frames again within $(since "$mapped_at") s"
done
kill -TERM "$PROGRAM_PID"
wait_exit 3
end_host
kill "$inner_pid"
wait "$inner_pid" 2>/dev/null || true

# ---- ids that cannot hold the fire.
for kind in input-only pixmap gc other-screen; do
    start_host 320 240 "$kind"
    for source in option variable; do
        start_in_window "$source" "$host"
        line=$NO_WINDOW_LINE
        wait_exit 5
        [ "$EXIT_STATUS" -eq 1 ] || fail "exit status $EXIT_STATUS for the $kind ($source), expected 1"
        [ "$(cat "$PROGRAM_ERR")" = "$line" ] ||
            fail "the $kind ($source) gave other than the one line \"$line\": $(head -c 500 "$PROGRAM_ERR")"
        echo "$kind ($source): $(cat "$PROGRAM_ERR")"
    done
    end_host
done
echo "PASS"
