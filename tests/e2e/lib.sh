# Shared steps of the end-to-end tests: a private Xvfb (and a Wayland compositor on it for the
# Wayland tests), the program started as a user starts it, windows found by title, keys typed with
# xdotool, screenshots and the exit status.
# Usage: source lib.sh PROGRAM ARTIFACT_DIR

set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/../../testing/xvfb.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../../testing/compositors.sh"

PROGRAM=$1
ARTIFACTS=${2:-${EMBERLET_ARTIFACTS:-$PWD/artifacts}}
mkdir -p "$ARTIFACTS"
PROGRAM_PID=
WM_PID=
FILTER_PID=
PROGRAM_ERR=$(mktemp)

fail() {
    echo "FAIL: $*" >&2
    if [ -s "$PROGRAM_ERR" ]; then
        echo "--- program's standard error:" >&2
        cat "$PROGRAM_ERR" >&2
    fi
    exit 1
}

cleanup() {
    if [ -n "$PROGRAM_PID" ] && kill -0 "$PROGRAM_PID" 2>/dev/null; then
        kill -9 "$PROGRAM_PID" 2>/dev/null || true
    fi
    if [ -n "$FILTER_PID" ]; then
        kill "$FILTER_PID" 2>/dev/null || true
    fi
    if [ -n "$WM_PID" ]; then
        kill "$WM_PID" 2>/dev/null || true
    fi
    if [ -n "$COMPOSITOR_RUNTIME" ]; then
        cp "$COMPOSITOR_RUNTIME"/{weston,compositor}.log "$ARTIFACTS/" 2>/dev/null || true
    fi
    stop_compositor
    stop_xvfb
    rm -f "$PROGRAM_ERR" "$PROGRAM_ERR.fifo"
}
trap cleanup EXIT

# Starts the Xvfb, with the given Xvfb options.
start_xvfb() {
    launch_xvfb "$@" || fail "Xvfb did not start"
}

# Starts a Wayland compositor on the Xvfb (see launch_compositor: NAME [SCALE] [xwayland]); from
# then on start_program runs the program as its client.
start_compositor() {
    local binary=$1
    case "$1" in mutter) ;; kwin) binary=kwin_wayland ;; esac
    command -v "$binary" >/dev/null || fail "$1 is not installed (scripts/deps.sh test installs it)"
    launch_compositor "$@" || fail "$1 did not start (its log: $ARTIFACTS/compositor.log)"
}

# Starts Openbox on the display and waits until it manages the screen.
start_window_manager() {
    command -v openbox >/dev/null || fail "openbox is not installed (scripts/deps.sh test installs it)"
    openbox --sm-disable --config-file /dev/null >/dev/null 2>&1 &
    WM_PID=$!
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.05
    done
    xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "openbox did not start"
}

# Starts the program: leading VAR=VALUE settings are added to its environment, the rest are
# its arguments. Under a compositor it runs with WAYLAND_DEBUG=1, and of the protocol trace only
# what the tests read stays with its standard error in PROGRAM_ERR: titles, application ids,
# keyboard focus, fullscreen requests, window sizes and buffer scales. A sanitizer build's leak
# check there also leaves SDL's Wayland driver's own to it (lsan_wayland.supp).
start_program() {
    local settings=()
    while [ $# -gt 0 ] && [[ $1 == [A-Za-z_]*=* ]]; do
        settings+=("$1")
        shift
    done
    if [ -n "$COMPOSITOR_PID" ]; then
        rm -f "$PROGRAM_ERR.fifo"
        mkfifo "$PROGRAM_ERR.fifo"
        sed -u -n -E '/^\[ *[0-9]+\.[0-9]+\] /{/set_title|set_app_id|wl_keyboard@[0-9]+\.enter|fullscreen|set_buffer_scale|xdg_toplevel@[0-9]+\.configure|get_xdg_surface/p;d};p' \
            <"$PROGRAM_ERR.fifo" >"$PROGRAM_ERR" &
        FILTER_PID=$!
        "${COMPOSITOR_CLIENT[@]}" WAYLAND_DEBUG=1 ${LSAN_OPTIONS:+"LSAN_OPTIONS=${LSAN_OPTIONS/lsan.supp/lsan_wayland.supp}"} \
            "${settings[@]}" "$PROGRAM" "$@" 2>"$PROGRAM_ERR.fifo" &
    else
        env "${settings[@]}" "$PROGRAM" "$@" 2>"$PROGRAM_ERR" &
    fi
    PROGRAM_PID=$!
}

# How many lines of the program's standard error match the extended regex $1.
err_count() {
    grep -cE -- "$1" "$PROGRAM_ERR" || true
}

# Waits up to $3 seconds until $2 lines of the program's standard error match $1; false if not.
wait_err() {
    local tries=$(($3 * 50))
    for _ in $(seq "$tries"); do
        [ "$(err_count "$1")" -ge "$2" ] && return 0
        sleep 0.02
    done
    return 1
}

# Starts the program with settings and arguments $2... (as start_program takes them), answers
# OK on its help box and waits for the effect window; stores the window's id in the variable
# named $1.
open_effect_window() {
    local box id
    start_program "${@:2}"
    box=$(wait_window "Emberlet" 10) || fail "no help box within 10 s"
    type_key "$box" Return
    id=$(wait_program_window 5) || fail "no effect window within 5 s of OK"
    printf -v "$1" %s "$id"
}

# True when the window is mapped and can be seen (so it can take keys).
viewable() {
    xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'
}

# The id of a shown window whose title matches the extended regex (whole title), or "".
find_window() {
    local id
    for id in $(xwininfo -root -tree 2>/dev/null | grep -E "^ +0x[0-9a-f]+ \"$1\"" |
        awk '{print $1}'); do
        if viewable "$id"; then
            echo "$id"
            return 0
        fi
    done
    return 0
}

# Waits up to $2 seconds for a window titled $1 (extended regex); prints its id.
wait_window() {
    poll $(($2 * 50)) 0.02 find_window "$1"
}

# The id of the effect window once it is shown, or "".
shown_program_window() {
    local id
    id=$(program_windows | head -n1)
    if [ -n "$id" ] && viewable "$id"; then
        echo "$id"
    fi
}

# Waits up to $1 seconds for the effect window; prints its id.
wait_program_window() {
    poll $(($1 * 50)) 0.02 shown_program_window
}

# Seconds since the given $EPOCHREALTIME reading, with fractions.
since() {
    awk -v s="$1" -v n="$EPOCHREALTIME" 'BEGIN { printf "%.3f", n - s }'
}

title_of() {
    xwininfo -id "$1" 2>/dev/null | sed -n 's/^xwininfo: Window id: 0x[0-9a-f]* "\(.*\)"$/\1/p'
}

class_of() {
    xprop -id "$1" WM_CLASS 2>/dev/null | sed -n 's/^WM_CLASS(STRING) = //p'
}

# Windows of the program's own class (the effect window), one id per line.
program_windows() {
    xwininfo -root -tree 2>/dev/null | grep -F '("emberlet" "emberlet")' | awk '{print $1}' || true
}

# Minimises window $1 and waits until it has left the screen. The window manager may still be
# finishing an earlier request: the request is made again once if the window stays. False when
# it is still shown after two seconds.
minimise_window() {
    local i
    for i in $(seq 20); do
        if [ "$i" -eq 1 ] || [ "$i" -eq 6 ]; then
            xdotool windowminimize --sync "$1"
        fi
        viewable "$1" || return 0
        sleep 0.1
    done
    return 1
}

# Restores window $1 and waits until it is shown again, as minimise_window does.
restore_window() {
    local i
    for i in $(seq 20); do
        if [ "$i" -eq 1 ] || [ "$i" -eq 6 ]; then
            xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowmap "$1"
        fi
        viewable "$1" && return 0
        sleep 0.1
    done
    return 1
}

# Gives window $1 the keyboard focus and types key $2 into it.
type_key() {
    focus "$1"
    xdotool key "$2"
}

# Waits up to $1 seconds for the program to end; sets EXIT_STATUS (or fails).
wait_exit() {
    local deadline=$(($1 * 20))
    for _ in $(seq "$deadline"); do
        if ! kill -0 "$PROGRAM_PID" 2>/dev/null; then
            break
        fi
        sleep 0.05
    done
    if kill -0 "$PROGRAM_PID" 2>/dev/null; then
        fail "the program was still running after $1 s"
    fi
    EXIT_STATUS=0
    wait "$PROGRAM_PID" || EXIT_STATUS=$?
    PROGRAM_PID=
    if [ -n "$FILTER_PID" ]; then
        wait "$FILTER_PID" || true # the rest of its standard error
        FILTER_PID=
    fi
}

# Waits up to $1 seconds for the program to end and fails unless its exit status is $2; $3
# says what ended it, for the failure's message.
expect_exit() {
    wait_exit "$1"
    [ "$EXIT_STATUS" -eq "$2" ] || fail "exit status $EXIT_STATUS after $3, expected $2"
}

# Mean absolute difference of two pictures of the same size, from 0 (the same) to 1.
picture_difference() {
    { compare -metric MAE "$1" "$2" null: 2>&1 || true; } | sed -n 's/.*(\(.*\)).*/\1/p'
}

screenshot() {
    import -window "$1" "$ARTIFACTS/$2" || fail "no screenshot of $1"
    echo "$ARTIFACTS/$2"
}

# "r g b" of pixel (x, y) of a PNG.
pixel() {
    convert "$1" -format "%[fx:int(255*p{$2,$3}.r)] %[fx:int(255*p{$2,$3}.g)] %[fx:int(255*p{$2,$3}.b)]\n" info:
}

# brightest PICTURE X Y R: the red and green of the brightest pixel (by red plus green) within
# R pixels of (X, Y), and its blue.
brightest() {
    local size=$((2 * $4 + 1))
    convert "$1" -crop "${size}x${size}+$(($2 - $4))+$(($3 - $4))" +repage -depth 8 txt:- |
        sed -n 's/^[0-9]*,[0-9]*: *(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p' |
        awk '$1 + $2 >= best { best = $1 + $2; line = $0 } END { print line }'
}

# fire_in_place PICTURE WIDTHxHEIGHT [NAMES]: in a picture of a client area of that size, wood
# where the view ($VIEW_POINTS) puts both ends of every log, and bright flames above the fire.
# NAMES, an extended regex, picks the points to check (default: the logs and the flames).
fire_in_place() {
    local name x y r g b
    while read -r name x y; do
        [[ $name =~ ^(${3:-log.*|flames})$ ]] || continue
        if [ "$name" = flames ]; then
            # Flames flicker: the brightest of the few pixels round the point, so that a gap
            # between two flames at the moment of the picture does not count as no fire.
            read -r r g b < <(brightest "$1" "$x" "$y" 10)
            [ "$r" -ge 200 ] && [ "$g" -ge 100 ] ||
                fail "$2: no bright flames above the fire ($x $y) in $1: pixel $r $g $b"
        else
            read -r r g b < <(pixel "$1" "$x" "$y")
            # Wood: brown, red above green above blue; flames on top only make it brighter.
            [ "$r" -gt 10 ] && [ "$r" -ge "$g" ] && [ "$g" -ge "$b" ] ||
                fail "$2: no log at $name ($x $y) in $1: pixel $r $g $b"
        fi
    done < <("$VIEW_POINTS" "$2")
}

# The mean of the frame rates that the title of window $1 shows over the next $2 seconds, read
# once a second.
mean_title_rate() {
    local rates=() title
    for _ in $(seq "$2"); do
        sleep 1
        title=$(title_of "$1")
        [[ $title =~ ^Emberlet\ -\ ([0-9.e+]+)\ fps$ ]] && rates+=("${BASH_REMATCH[1]}")
    done
    printf '%s\n' "${rates[@]}" | awk '{ s += $1; n++ } END { if (n) printf "%.1f", s / n; else print 0 }'
}
