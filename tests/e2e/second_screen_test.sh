#!/usr/bin/env bash
# An X server of two screens (1024x768 and 800x600), with DISPLAY naming the second (`:N.1`):
# everything the program shows goes there. The help box and then the fire's window open on
# screen 1, and nothing on screen 0, and F11 covers screen 1; as a screen saver's module, --root draws on screen 1's
# root window, --window-id and XSCREENSAVER_WINDOW into a window of screen 1, and a window of
# screen 0 is refused with the one line and status 1.
# Usage: second_screen_test.sh PROGRAM VIEW_POINTS HOST_WINDOW [ARTIFACT_DIR]
VIEW_POINTS=$2
export HOST_WINDOW=$3 # for start_host
set -- "$1" "${4:-}"
source "$(dirname "$0")/../../testing/e2e.sh" "$@"

XVFB_SCREEN=1024x768x24 start_xvfb -screen 1 800x600x24
first=$DISPLAY.0
export DISPLAY=$DISPLAY.1 # the program, the host and the tools all speak to screen 1

# Nothing of the program's on screen 0.
nothing_on_first() {
    local on_first
    on_first=$(DISPLAY=$first xwininfo -root -tree | grep -E '"Emberlet|\("emberlet"' || true)
    [ -z "$on_first" ] || fail "$1: the program's windows on screen 0: $on_first"
}

open_effect_window window
nothing_on_first "after OK"
wait_until 3 has_rate_title "$window" || fail "no frame-rate title on screen 1 within 3 s"
eval "$(xdotool getwindowgeometry --shell "$window")"
sleep 2 # the fire builds up
fire_in_place "$(screenshot "$window" window.png)" "${WIDTH}x${HEIGHT}"
covers_screen() { [ "$(client_size "$window")" = 800x600 ]; }
type_key "$window" F11
wait_until 3 covers_screen || fail "F11 gave $(client_size "$window"), not screen 1's 800x600"
echo "no module option: the help box and the fire on screen 1, F11 over its 800x600"
type_key "$window" Escape
expect_exit 10 0 ESC

# The module: its window in screen 1's root or in a window of screen 1.
module_in() {
    xwininfo -children -id "$1" 2>/dev/null | grep -F '("emberlet" "emberlet")' |
        awk '{ print $1 }' | head -n1 || true
}
root=$(xwininfo -root | awk '/Window id:/ { print $4 }')
for source in root option variable; do
    # The host comes after the root's run: above the module there, it would hide the fire.
    [ "$source" != option ] || start_host 640 480
    case $source in
    root) start_program --root ;;
    option) start_program --window-id "$host" ;;
    variable) start_program XSCREENSAVER_WINDOW="$host" ;;
    esac
    parent=$([ "$source" = root ] && echo "$root" || echo "$host")
    module=$(wait_output 5 module_in "$parent") ||
        fail "$source: no module window in $parent on screen 1 within 5 s (status: $(kill -0 "$PROGRAM_PID" 2>/dev/null && echo running || echo ended))"
    wait_until 3 has_rate_title "$module" || fail "$source: no frame-rate title within 3 s"
    nothing_on_first "$source"
    eval "$(xdotool getwindowgeometry --shell "$module")"
    sleep 2
    fire_in_place "$(screenshot "$([ "$source" = root ] && echo root || echo "$host")" "module_$source.png")" "${WIDTH}x${HEIGHT}"
    echo "$source: the module draws on screen 1, ${WIDTH}x${HEIGHT}"
    kill -TERM "$PROGRAM_PID"
    expect_exit 3 143 SIGTERM
done
end_host

# A window of screen 0 is no window to draw into on screen 1.
DISPLAY=$first start_host 320 240
for source in option variable; do
    start_in_window "$source" "$host"
    line=$NO_WINDOW_LINE
    expect_exit 5 1 "a window of screen 0 ($source)"
    [ "$(cat "$PROGRAM_ERR")" = "$line" ] ||
        fail "a window of screen 0 ($source) gave other than the one line \"$line\": $(head -c 500 "$PROGRAM_ERR")"
    echo "a window of screen 0 ($source): $line"
done
echo "PASS"
