#!/usr/bin/env bash
# The program as a screen saver's module under Xvfb, in a window made here as a screen saver
# makes one: given by --window-id, by XSCREENSAVER_WINDOW (alone and with --root) and, for
# --root alone, the root window. Each time it draws the fire into that window with no help box
# (at 30 frames a second, which screensaver_rate_test.sh measures apart), and ends by SIGTERM
# or SIGHUP (status 128 + the signal) as xscreensaver's own modules do; in the first run it
# also follows a resize of the window and ignores every key. When the window goes the run ends
# with status 0, or by the SIGTERM sent just before. A window id that names no window ends the
# run with status 1 and a line naming it. With --fps alone, xscreensaver's switch, the frame
# rate is drawn in the lower left corner.
# Usage: screensaver_test.sh PROGRAM VIEW_POINTS HOST_WINDOW [ARTIFACT_DIR]
VIEW_POINTS=$2
HOST_WINDOW=$3
set -- "$1" "${4:-}"
source "$(dirname "$0")/../../testing/e2e.sh" "$@"


# The program's window inside window $1 (a child, or the root's child for the root), or "".
module_in() {
    xwininfo -children -id "$1" 2>/dev/null | grep -F '("emberlet" "emberlet")' |
        awk '{ print $1 }' | head -n1 || true
}

# Waits for the module's window in $1 and its first frame-rate title; stores its id in the
# variable named $2. No help box may come first.
wait_module() {
    local id
    id=$(wait_output 5 module_in "$1") || fail "no window of the program inside $1 within 5 s"
    wait_until 3 has_rate_title "$id" || fail "no frame-rate title within 3 s"
    [ -z "$(xwininfo -root -children | grep -F '"Emberlet":' || true)" ] ||
        fail "a top-level Emberlet window (the help box?) appeared"
    printf -v "$2" %s "$id"
}
# The child fills the parent: both of size $2x$3.
same_size() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
    [ "$WIDTH" -eq "$2" ] && [ "$HEIGHT" -eq "$3" ] && echo yes
}

# terminate SIGNAL WHAT: SIGTERM, as the screen saver stops its modules, or SIGHUP ends the run by
# that signal, as it ends xscreensaver's own modules: status 128 + its number.
terminate() {
    kill -"$1" "$PROGRAM_PID"
    wait_exit 3
    local expected=$((128 + $(kill -l "$1")))
    [ "$EXIT_STATUS" -eq "$expected" ] ||
        fail "exit status $EXIT_STATUS after SIG$1 ($2), expected $expected"
}

start_xvfb
start_host 640 480

# --window-id: the fire in the window.
start_program --window-id "$host"
wait_module "$host" module
sleep 3 # a flame lives 3 s: the fire has built up
picture=$(screenshot "$host" module_640x480.png)
fire_in_place "$picture" 640x480

# Keys do nothing: after ESC, ENTER and SPACE the fire still moves and still burns after the
# 3 s that flames live.
type_key "$module" Escape
type_key "$module" Return
type_key "$module" space
sleep 3.5
kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program ended after the keys"
after_keys=$(screenshot "$host" module_after_keys.png)
fire_in_place "$after_keys" 640x480
sleep 0.3
moved=$(picture_difference "$after_keys" "$(screenshot "$host" module_after_keys_later.png)")
awk -v d="$moved" 'BEGIN { exit !(d > 0.001) }' ||
    fail "the fire stood still after ENTER (difference $moved): the keys acted"

# The view follows the window's size.
xdotool windowsize "$host" 400 300
wait_output 3 same_size "$module" 400 300 >/dev/null || fail "the module did not follow the resize to 400x300"
sleep 0.2
fire_in_place "$(screenshot "$host" module_400x300.png)" 400x300
echo "--window-id: keys ignored, resize followed"
terminate TERM --window-id

# XSCREENSAVER_WINDOW names the window, alone or with --root as the screen saver's list has it.
for args in "" --root; do
    start_program XSCREENSAVER_WINDOW="$host" $args
    wait_module "$host" module
    sleep 1
    fire_in_place "$(screenshot "$host" "xscreensaver_window${args}.png")" 400x300 'log.*'
    echo "XSCREENSAVER_WINDOW ${args:-alone}: drawn into the window"
    signal=TERM
    [ -z "$args" ] || signal=HUP
    terminate "$signal" "XSCREENSAVER_WINDOW $args"
done

# --fps alone, xscreensaver's "Show frame rate" switch, draws the rate in the picture's lower
# left corner, in either form: white pixels (the fire has none: its light is yellow and red, its
# logs brown) in the corner and nowhere else. Without it there are none at all.
white_pixels() { # PICTURE [X0 Y0 X1 Y1]: the white pixels of the picture, or of that box of it
    convert "$1" -depth 8 txt:- |
        awk -F'[,:() ]+' -v x0="${2:-0}" -v y0="${3:-0}" -v x1="${4:-1e9}" -v y1="${5:-1e9}" '
            NR > 1 && $1 >= x0 && $1 < x1 && $2 >= y0 && $2 < y1 && $3 > 229 && $4 > 229 && $5 > 229 { n++ }
            END { print n + 0 }'
}
while IFS='|' read -r args shown; do
    read -r -a words <<<"$args"
    start_program --window-id "$host" "${words[@]}"
    wait_module "$host" module
    sleep 1.5 # the rate of the first second has replaced "FPS: ..."
    picture=$(screenshot "$host" "fps_shown_${shown}${words[0]}.png")
    corner=$(white_pixels "$picture" 0 276 150 300)
    all=$(white_pixels "$picture")
    if [ "$shown" = yes ]; then
        # "FPS:" alone lights 44 glyph pixels of 2x2.
        [ "$corner" -ge 176 ] || fail "$args: $corner white pixels in the lower left corner, expected the rate ($picture)"
        [ "$all" -eq "$corner" ] || fail "$args: $((all - corner)) white pixels outside the corner ($picture)"
    else
        [ "$all" -eq 0 ] || fail "$args: $all white pixels without the frame rate shown ($picture)"
    fi
    echo "--window-id $args: $corner white pixels in the corner, $((all - corner)) elsewhere"
    terminate TERM "--window-id $args"
done <<'EOT'
--fps|yes
-fps -delay 40000|yes
--fps 30|no
--fps --no-fps|no
EOT

# The window goes while the module draws in it, as a screen saver destroys its window when it
# stops, with SIGTERM just before or without it: the module ends with status 0, or by the
# SIGTERM (143), and writes nothing. Several rounds, at different points of the module's frames.
end_host
for round in 1 2 3 4 5 6; do
    start_host 320 240
    start_program --window-id "$host"
    wait_module "$host" module
    sleep "0.$((round * 13 % 10))"
    [ $((round % 2)) -eq 0 ] && kill -TERM "$PROGRAM_PID"
    end_host
    wait_exit 3
    expected=$(( round % 2 == 0 ? 143 : 0 ))
    [ "$EXIT_STATUS" -eq "$expected" ] ||
        fail "exit status $EXIT_STATUS after the window went (round $round), expected $expected: $(head -c 300 "$PROGRAM_ERR")"
    [ ! -s "$PROGRAM_ERR" ] || fail "the module wrote after the window went (round $round): $(head -c 300 "$PROGRAM_ERR")"
done
echo "the window gone: status 0 (143 after SIGTERM) and nothing written, 6 rounds"

# --root alone: the fire over the whole root window.
start_program --root
wait_module "$(xwininfo -root | awk '/Window id:/ { print $4 }')" module
eval "$(xdotool getwindowgeometry --shell "$module")"
sleep 2
fire_in_place "$(screenshot root root.png)" "${WIDTH}x${HEIGHT}"
echo "--root: drawn on the root window, ${WIDTH}x${HEIGHT}"
terminate TERM --root

# A window that does not exist: one line naming the id and where it came from, status 1, and
# no box.
while IFS='|' read -r given line; do
    read -r -a words <<<"$given"
    start_program "${words[@]}"
    wait_exit 5
    [ "$EXIT_STATUS" -eq 1 ] || fail "exit status $EXIT_STATUS for a window that does not exist ($given), expected 1"
    [ "$(cat "$PROGRAM_ERR")" = "$line" ] ||
        fail "$given: expected the one line \"$line\", got: $(cat "$PROGRAM_ERR")"
    echo "$given: $line"
done <<'EOT'
--window-id 0x1ffffff0|emberlet: Failed to find the window to draw into (--window-id 0x1ffffff0).
--window-id 536870896|emberlet: Failed to find the window to draw into (--window-id 0x1ffffff0).
XSCREENSAVER_WINDOW=0x1ffffff0 --root|emberlet: Failed to find the window to draw into (XSCREENSAVER_WINDOW=0x1ffffff0).
EOT
echo "PASS"
