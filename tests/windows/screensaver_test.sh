#!/usr/bin/env bash
# The screen saver emberlet.scr from the zip under Wine on Xvfb with Openbox, started as Windows
# starts screen savers: /s fills the screen with the fire, above every other window, with no
# help box and no pointer, lets a jitter of the mouse pass and ends with 0 on a key, a click or a real move of
# the mouse; /p HWND puts its window
# inside the given one (made by preview_host.exe), filling it, draws the fire there and ends
# with 0 when that window goes; /c and
# no argument show the box that says there is nothing to configure, and Return ends them with 0.
# emberlet.exe keeps its own command line: /s is no option of it.
# Usage: screensaver_test.sh WINE_RUN ZIP VIEW_POINTS SEND_DELETE_WINDOW PREVIEW_HOST
#                            CURSOR_PIXELS [ARTIFACT_DIR]
VIEW_POINTS=$3
SEND_DELETE=$4
PREVIEW_HOST=$5
CURSOR_PIXELS=$6
source "$(dirname "$0")/e2e_lib.sh" "$1" "$2" "${7:-}"
SCR=$(dirname "$EXE")/emberlet.scr
[ -s "$SCR" ] || fail "no emberlet.scr beside $EXE"

XVFB_SCREEN=1024x768x24
start_xvfb
start_window_manager

# ---- /s: full screen, no help box; a jitter passes, then a key or a real move ends it ----
for ender in key move click; do
    xdotool mousemove 500 400
    start_program "$SCR" /s
    window=$(wait_fire_window 30) || fail "/s: no window with a frame-rate title within 30 s"
    [ -z "$(find_window "Emberlet")" ] || fail "/s: a help box is shown"
    size=$(client_size "$window")
    [ "$size" = 1024x768 ] || fail "/s: the window is $size, expected the screen's 1024x768"
    xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE ||
        fail "/s: the window is not kept above the others: $(xprop -id "$window" _NET_WM_STATE)"
    sleep 2 # a flame lives 3 s: let the fire build up
    fire_in_place "$(screenshot "$window" "screensaver_s_$ender.png")" "$size"
    xdotool mousemove 502 401 sleep 0.2 mousemove 503 403 sleep 1
    pointer=$("$CURSOR_PIXELS") || fail "/s: cannot read the pointer's image"
    [ "$pointer" -eq 0 ] || fail "/s: the pointer is shown over the saver ($pointer pixels)"
    kill -0 "$PROGRAM_PID" 2>/dev/null || fail "/s: a move of 3 pixels ended the saver"
    case $ender in
    key) type_key "$window" a ;;
    move) xdotool mousemove 600 450 ;;
    click) xdotool click 1 ;;
    esac
    expect_exit 10 0 "a $ender in the /s saver"
    pointer=$(wait_output 2 sh -c '[ "$("$1")" -gt 0 ] && echo shown' sh "$CURSOR_PIXELS") ||
        fail "/s: the pointer did not come back once the saver had ended"
    echo "ok: /s fills the 1024x768 screen with the fire, above the others, no help box or pointer; a 3-pixel jitter passes, a $ender ends it with 0"
done

# ---- /p HWND: a child window filling the given window, which ends the preview when it goes ----
# Wine does not copy the OpenGL drawing of a child window inside another process's window onto
# the screen: it keeps the child's drawable in an X window of the child's size inside a 1x1
# holder, off the screen. The child's place and size are checked as the host sees them, and the
# fire in that drawable.

# The X window of size $1 (WIDTHxHEIGHT) inside a 1x1 top-level holder window.
offscreen_drawable() {
    xwininfo -root -tree | awk -v size="$1" '
        match($0, /^ *0x/) {
            depth = RLENGTH
            if (depth <= top || top == 0) { top = depth; holder = ($0 ~ / 1x1[+-]/) }
            else if (holder && !found && index($0, " " size "+0+0 ")) { print $1; found = 1 }
        }'
}
"$WINE_RUN" "$PREVIEW_HOST" >"$ARTIFACTS/preview_host.out" 2>"$ARTIFACTS/preview_host.err" &
HOST_PID=$!
trap '[ -z "$HOST_PID" ] || kill "$HOST_PID" 2>/dev/null; cleanup; wine_session_end' EXIT
host=$(wait_window "Preview host" 30) || fail "no preview host window within 30 s"
# The handle is printed before the window is shown; the file may lag behind it a little.
printed_handle() {
    handle=$(head -n1 "$ARTIFACTS/preview_host.out" | tr -d '\r')
    [[ $handle =~ ^[0-9]+$ ]]
}
wait_until 5 printed_handle || fail "the preview host printed no handle: \"$handle\""
start_program "$SCR" /p "$handle"
# The host prints the child's size once the child is shown in it.
child_shown_or_ended() {
    grep -q '^child ' "$ARTIFACTS/preview_host.out" || ended "$PROGRAM_PID"
}
wait_until 30 child_shown_or_ended || true
kill -0 "$PROGRAM_PID" 2>/dev/null || fail "/p $handle: ended at once: $(cat "$PROGRAM_ERR")"
child=$(sed -n 's/^child //p' "$ARTIFACTS/preview_host.out" | tr -d '\r')
sleep 1
kill -0 "$PROGRAM_PID" 2>/dev/null || fail "/p $handle: ended: $(cat "$PROGRAM_ERR")"
[ -z "$(find_window "Emberlet.*")" ] || fail "/p: a window or box of its own is shown"
size=$(client_size "$host")
[ "$child" = "$size" ] || fail "/p: the preview window's shown child is \"$child\", expected \"$size\""
screenshot "$host" screensaver_p_host.png >/dev/null
drawable=$(offscreen_drawable "$size")
if [ -z "$drawable" ]; then
    xwininfo -root -tree >"$ARTIFACTS/x_windows.txt"
    fail "/p: no drawable of $size for the child (the X windows: $ARTIFACTS/x_windows.txt)"
fi
fire_in_place "$(screenshot "$drawable" screensaver_p.png)" "$size"
"$SEND_DELETE" "$host"
host_status=0
wait "$HOST_PID" || host_status=$?
HOST_PID=
[ $host_status -eq 0 ] || fail "the preview host ended with status $host_status"
expect_exit 10 0 "the preview window went"
echo "ok: /p $handle draws the fire in a child window filling the $size preview window, and ends with 0 when it goes"

# ---- /c and no argument: the box with nothing to configure ----
for arguments in /c ""; do
    start_program "$SCR" $arguments
    box=$(wait_window "Emberlet" 30) || fail "\"$arguments\": no box within 30 s"
    xdotool search --name "^Emberlet$" >/dev/null || fail "\"$arguments\": no window titled Emberlet"
    type_key "$box" Return
    expect_exit 10 0 "Return on the box of \"$arguments\""
    echo "ok: \"$arguments\" shows the box titled Emberlet, Return ends it with 0"
done

# ---- emberlet.exe keeps its command line ----
status=0
DISPLAY='' "$WINE_RUN" "$EXE" /s >/dev/null 2>&1 || status=$?
[ $status -eq 2 ] || fail "emberlet.exe /s ended with status $status, expected 2 (no such option)"
echo "PASS: /s, /p HWND, /c and no argument as Windows starts a screen saver; emberlet.exe /s is refused"
