# The end-to-end tests' library, on top of display.sh and compositors.sh: a private Xvfb (and a
# Wayland compositor on it for the Wayland tests), the program started as a user starts it, its
# windows, screenshots, the fire in a picture and the exit status. A failure ends the test with
# the program's standard error.
# Usage: source testing/e2e.sh PROGRAM ARTIFACT_DIR

# A test that cannot apply where it runs ends at once as CTest's skip (status 77) with its
# reason, which the build gives it in EMBERLET_SKIP (tests/CMakeLists.txt: under an emulator).
if [ -n "${EMBERLET_SKIP:-}" ]; then
    echo "SKIPPED: $EMBERLET_SKIP"
    exit 77
fi
# How many times longer the program may take to answer than it does here: more than 1 under an
# emulator (EMBERLET_PATIENCE, from tests/CMakeLists.txt). It lengthens the time limits of the
# program's answers, never a rate or a processor time that a test measures.
PATIENCE=${EMBERLET_PATIENCE:-1}
# patient SECONDS: SECONDS times PATIENCE.
patient() {
    awk -v s="$1" -v p="$PATIENCE" 'BEGIN { print s * p }'
}

set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/display.sh"
source "$(dirname "${BASH_SOURCE[0]}")/compositors.sh"

PROGRAM=$1
ARTIFACTS=${2:-${EMBERLET_ARTIFACTS:-$PWD/artifacts}}
mkdir -p "$ARTIFACTS"
PROGRAM_PID=
FILTER_PID=
HOST_PID=
PROGRAM_ERR=$(mktemp)
declare -A KEPT_PID=() KEPT_FILTER=() # the programs set aside by keep_program, by name

fail() {
    local name
    echo "FAIL: $*" >&2
    if [ -s "$PROGRAM_ERR" ]; then
        echo "--- program's standard error:" >&2
        cat "$PROGRAM_ERR" >&2
    fi
    for name in "${!KEPT_PID[@]}"; do
        if [ -s "$PROGRAM_ERR.$name" ]; then
            echo "--- standard error of the program kept as $name:" >&2
            cat "$PROGRAM_ERR.$name" >&2
        fi
    done
    exit 1
}

# A step that fails under set -e names itself rather than end the test without a word; in a
# subshell (a command substitution) its caller's step does that.
set -o errtrace
trap 'STEP_STATUS=$?; [ "$BASHPID" != "$$" ] ||
    fail "line $LINENO: \"$BASH_COMMAND\" ended with status $STEP_STATUS"' ERR

cleanup() {
    local pid
    for pid in "$PROGRAM_PID" "${KEPT_PID[@]}"; do
        if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
            kill -9 "$pid" 2>/dev/null || true
        fi
    done
    end_host
    for pid in "$FILTER_PID" "${KEPT_FILTER[@]}"; do
        if [ -n "$pid" ]; then
            kill "$pid" 2>/dev/null || true
        fi
    done
    if [ -n "$WM_PID" ]; then
        kill "$WM_PID" 2>/dev/null || true
    fi
    if [ -n "$COMPOSITOR_RUNTIME" ]; then
        cp "$COMPOSITOR_RUNTIME/compositor.log" "$ARTIFACTS/" 2>/dev/null || true
    fi
    stop_compositor
    stop_xvfb
    rm -f "$PROGRAM_ERR" "$PROGRAM_ERR".*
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

# Starts Openbox on the display, with the configuration file $1 if given (none: no bindings, no
# menus), and waits until it manages the screen. Openbox names its check window before it takes
# map requests: a window mapped in between can stay unmapped (1 in 2 tries), so the wait is
# for its --startup command, which it runs once it does.
start_window_manager() {
    command -v openbox >/dev/null || fail "openbox is not installed (scripts/deps.sh test installs it)"
    local ready
    ready=$(mktemp -u)
    openbox --sm-disable --config-file "${1:-/dev/null}" --startup "touch $ready" >/dev/null 2>&1 &
    WM_PID=$!
    wait_until 5 test -e "$ready" && manages_screen || fail "openbox did not start"
    rm -f "$ready"
}
manages_screen() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

# Starts the program: leading VAR=VALUE settings are added to its environment, the rest are
# its arguments. Under a compositor it runs with WAYLAND_DEBUG=1, and of the protocol trace only
# what the tests read stays with its standard error in PROGRAM_ERR: titles, application ids,
# keyboard focus, fullscreen requests, window sizes and buffer scales, and of the desktop's
# background its layer surfaces, their sizes, frames and buffers. Object ids are written
# interface@id whichever form libwayland prints (1.21: wl_surface@12; 1.23: wl_surface#12). A sanitizer build's leak
# check there also leaves SDL's Wayland driver's own to it (lsan_wayland.supp). PROGRAM_ARGS
# come before the arguments (a runner's program to run).
PROGRAM_ARGS=()
PROGRAMS_STARTED=0
start_program() {
    local settings=() fifo err
    while [ $# -gt 0 ] && [[ $1 == [A-Za-z_]*=* ]]; do
        settings+=("$1")
        shift
    done
    # The standard error's file is opened here rather than in the background job, so that it
    # is the program's once start_program returns (keep_program renames it).
    exec {err}>"$PROGRAM_ERR"
    if [ -n "$COMPOSITOR_PID" ]; then
        # A fifo of its own: a kept program and its filter may not have opened theirs yet.
        fifo=$PROGRAM_ERR.fifo$((++PROGRAMS_STARTED))
        mkfifo "$fifo"
        sed -u -n -E '/^\[ *[0-9]+\.[0-9]+\] /{s/\b([a-z][a-z0-9_]*)#([0-9]+)([.,) ]|$)/\1@\2\3/g;/set_title|set_app_id|wl_keyboard@[0-9]+\.enter|fullscreen|set_buffer_scale|xdg_toplevel@[0-9]+\.configure|get_xdg_surface|get_layer_surface|zwlr_layer_surface_v1@[0-9]+\.configure|wl_surface@[0-9]+\.frame\(|create_buffer/p;d};p' \
            <"$fifo" >&"$err" {err}>&- &
        FILTER_PID=$!
        "${COMPOSITOR_CLIENT[@]}" WAYLAND_DEBUG=1 ${LSAN_OPTIONS:+"LSAN_OPTIONS=${LSAN_OPTIONS/lsan.supp/lsan_wayland.supp}"} \
            "${settings[@]}" "$PROGRAM" ${PROGRAM_ARGS[@]+"${PROGRAM_ARGS[@]}"} "$@" 2>"$fifo" {err}>&- &
    else
        env "${settings[@]}" "$PROGRAM" ${PROGRAM_ARGS[@]+"${PROGRAM_ARGS[@]}"} "$@" 2>&"$err" {err}>&- &
    fi
    PROGRAM_PID=$!
    exec {err}>&-
}

# start_in_window option|variable WINDOW: starts the program as a module given WINDOW by
# --window-id or by XSCREENSAVER_WINDOW; NO_WINDOW_LINE is then the one line it prints when
# WINDOW is no window it can draw into.
start_in_window() {
    if [ "$1" = option ]; then
        start_program --window-id "$2"
        NO_WINDOW_LINE="emberlet: Failed to find the window to draw into (--window-id $2)."
    else
        start_program XSCREENSAVER_WINDOW="$2"
        NO_WINDOW_LINE="emberlet: Failed to find the window to draw into (XSCREENSAVER_WINDOW=$2)."
    fi
}

# Several programs at once: keep_program NAME sets the one started last aside under NAME, its
# process (also in KEPT_PID[NAME]) and its standard error, whose file is renamed (the program
# goes on writing to it), so that start_program can start the next. use_program NAME makes a
# kept one the current program again, for wait_exit, expect_exit, err_count and fail; the
# current one must have been kept or waited for. cleanup ends the kept ones too.
keep_program() {
    [ -n "$PROGRAM_PID" ] || fail "keep_program $1: no program started"
    KEPT_PID[$1]=$PROGRAM_PID
    KEPT_FILTER[$1]=$FILTER_PID
    mv "$PROGRAM_ERR" "$PROGRAM_ERR.$1"
    PROGRAM_PID=
    FILTER_PID=
}
use_program() {
    [ -n "${KEPT_PID[$1]:-}" ] || fail "use_program $1: no program kept as $1"
    [ -z "$PROGRAM_PID" ] || fail "use_program $1: the current program is neither kept nor waited for"
    PROGRAM_PID=${KEPT_PID[$1]}
    FILTER_PID=${KEPT_FILTER[$1]}
    mv "$PROGRAM_ERR.$1" "$PROGRAM_ERR"
    unset "KEPT_PID[$1]" "KEPT_FILTER[$1]"
}

# How many lines of the program's standard error match the extended regex $1.
err_count() {
    grep -cE -- "$1" "$PROGRAM_ERR" || true
}

# Waits up to $3 seconds until $2 lines of the program's standard error match $1; false if not.
wait_err() {
    wait_until "$3" err_count_reaches "$1" "$2"
}
err_count_reaches() {
    [ "$(err_count "$1")" -ge "$2" ]
}

# Starts the program with settings and arguments $2... (as start_program takes them), answers
# OK on its help box and waits for the effect window; stores the window's id in the variable
# named $1. It waits START_SECONDS for the box and half that for the window. A library on top
# may start the program its own way (START_PROGRAM) and find its window so (wait_effect_window).
START_PROGRAM=start_program
START_SECONDS=10
open_effect_window() {
    local box id
    "$START_PROGRAM" "${@:2}"
    box=$(wait_window "Emberlet" "$START_SECONDS") || fail "no help box within $START_SECONDS s"
    type_key "$box" Return
    id=$(wait_effect_window $((START_SECONDS / 2))) ||
        fail "no effect window within $((START_SECONDS / 2)) s of OK"
    printf -v "$1" %s "$id"
}
wait_effect_window() {
    wait_program_window "$1"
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
    wait_output "$1" shown_program_window
}

# Seconds since the given $EPOCHREALTIME reading, with fractions.
since() {
    awk -v s="$1" -v n="$EPOCHREALTIME" 'BEGIN { printf "%.3f", n - s }'
}

# Windows of the program's own class (the effect window), one id per line.
program_windows() {
    class_windows emberlet
}

# The window of the program's class that process $1 made (its _NET_WM_PID), or "": one
# program's among those of several.
window_of_process() {
    local id
    for id in $(program_windows); do
        if xprop -id "$id" _NET_WM_PID 2>/dev/null | grep -qx "_NET_WM_PID(CARDINAL) = $1"; then
            echo "$id"
            return 0
        fi
    done
}

# Minimises window $1 and waits until it has left the screen. The window manager may still be
# finishing an earlier request: the request is made again once if the window stays. False when
# it is still shown after two seconds.
minimise_window() {
    xdotool windowminimize --sync "$1"
    wait_until 0.5 not viewable "$1" && return 0
    xdotool windowminimize --sync "$1"
    wait_until 1.5 not viewable "$1"
}

# Restores window $1 and waits until it is shown again, as minimise_window does.
restore_window() {
    local again
    for again in 0.5 1.5; do
        xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowmap "$1"
        wait_until "$again" viewable "$1" && return 0
    done
    return 1
}

# Waits up to $1 seconds for the program to end; sets EXIT_STATUS (or fails).
wait_exit() {
    wait_until "$1" ended "$PROGRAM_PID" || fail "the program was still running after $1 s"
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

# True when process $1 has ended.
ended() {
    ! kill -0 "$1" 2>/dev/null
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

# wait_for_flames SECONDS WIDTHxHEIGHT COMMAND...: takes pictures with COMMAND (which prints
# the picture's file) until one has bright flames above the fire (fire_in_place's "flames"),
# for at most SECONDS; false when none has. A frame moves the fire on by a quarter of a second
# at most, so where frames come slower than four a second (a loaded machine, an emulator) the
# fire builds up more slowly than the clock runs.
wait_for_flames() {
    local seconds=$1 size=$2
    shift 2
    WAIT_STEP=0.5 wait_until "$seconds" flames_shown "$size" "$@" # (a picture a try)
}
flames_shown() {
    local size=$1
    shift
    (fire_in_place "$("$@")" "$size" flames 2>/dev/null)
}

# wait_fire_seconds WINDOW SECONDS: waits until the program's fire has run about SECONDS of its
# own time, reckoned each second from the frame rate in WINDOW's title: as a frame moves the
# fire on by a quarter of a second at most, below four frames a second (a loaded machine, the
# sanitizers, an emulator) the fire runs slower than the clock. At most twelve times SECONDS.
wait_fire_seconds() {
    local window=$1 seconds=$2 fire=0 waited=0 rate
    while awk -v f="$fire" -v s="$seconds" -v w="$waited" 'BEGIN { exit !(f < s && w < 12 * s) }'; do
        sleep 1
        waited=$((waited + 1))
        rate=$(title_of "$window" | sed -n 's/^Emberlet - \([0-9.e+]*\) fps$/\1/p')
        fire=$(awk -v f="$fire" -v r="${rate:-0}" 'BEGIN { s = 0.25 * r; print f + (s < 1 ? s : 1) }')
    done
}

# fire_in_place PICTURE WIDTHxHEIGHT [NAMES]: in a picture of a client area of that size, wood
# where the view ($VIEW_POINTS) puts both ends of every log, and bright flames above the fire.
# NAMES, an extended regex, picks the points to check (default: the logs and the flames).
fire_in_place() {
    local name x y r g b radius
    while read -r name x y; do
        [[ $name =~ ^(${3:-log.*|flames})$ ]] || continue
        if [ "$name" = flames ]; then
            # Flames flicker: the brightest of the few pixels round the point, so that a gap
            # between two flames at the moment of the picture does not count as no fire. The
            # flames and their gaps grow with the picture: 10 pixels at 480 rows, more above.
            radius=$((${2#*x} * 10 / 480))
            [ "$radius" -ge 10 ] || radius=10
            read -r r g b < <(brightest "$1" "$x" "$y" "$radius")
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

# log_band WIDTHxHEIGHT: the band of a client area of that size that holds the logs
# ($VIEW_POINTS), 20 pixels more above and below, as an ImageMagick crop for picture_difference.
log_band() {
    local name x y top=100000 bottom=0
    while read -r name x y; do
        [[ $name == log* ]] || continue
        [ "$y" -lt "$top" ] && top=$y
        [ "$y" -gt "$bottom" ] && bottom=$y
    done < <("$VIEW_POINTS" "$1")
    top=$((top > 20 ? top - 20 : 0))
    bottom=$((bottom + 20 > ${1#*x} ? ${1#*x} : bottom + 20))
    echo "${1%x*}x$((bottom - top))+0+$top"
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

# start_host WIDTH HEIGHT [KIND]: a window of that size made by $HOST_WINDOW (tests/e2e/
# host_window.c) as a screen saver makes one for its module, or the id of another KIND it
# makes; the id in $host, its process in HOST_PID.
start_host() {
    rm -f "$ARTIFACTS/host_window_id"
    "$HOST_WINDOW" "$@" >"$ARTIFACTS/host_window_id" &
    HOST_PID=$!
    host=$(wait_output 5 head -n1 "$ARTIFACTS/host_window_id") || fail "the host window did not appear"
}

# Ends the process of the last start_host: its connection closes, and its window goes with it.
end_host() {
    if [ -n "$HOST_PID" ]; then
        kill "$HOST_PID" 2>/dev/null || true
        wait "$HOST_PID" 2>/dev/null || true
        HOST_PID=
    fi
}
