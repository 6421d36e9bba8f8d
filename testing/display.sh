# The shell library's ground floor, shared by the end-to-end tests (testing/e2e.sh, and through
# it the Windows tests under Wine) and the scripts that measure the whole program
# (testing/measure.sh): a private Xvfb, waiting for a condition, windows found by title or
# class, the keyboard focus and keys typed into a window, processor time and picture
# differences. Wayland compositors are in compositors.sh.
# Usage: source display.sh; launch_xvfb [XVFB_OPTION...]; ...; stop_xvfb

# No session bus of the user's: SDL's D-Bus library would start one on the X display that
# outlives the test.
export DBUS_SESSION_BUS_ADDRESS=disabled:

XVFB_PID=
WM_PID=        # the window manager's process, when the caller started one
FOCUS_BY=      # "activate": focus only through the window manager, the pointer never moves
WAIT_STEP=0.02 # seconds between two tries of wait_until

# wait_until SECONDS COMMAND...: runs COMMAND every WAIT_STEP seconds until it succeeds; false
# when it has not after SECONDS (fractions too). The tries are counted rather than the clock
# read, so that on a loaded machine a slow COMMAND only lengthens the wait.
wait_until() {
    local tries
    tries=$(awk -v s="$1" -v p="$WAIT_STEP" 'BEGIN { printf "%d", s / p + 0.5 }')
    shift
    while ! "$@"; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep "$WAIT_STEP"
    done
}

# not COMMAND...: true when COMMAND fails, for wait_until.
not() {
    ! "$@"
}

# wait_output SECONDS COMMAND...: waits as wait_until does until COMMAND prints something, and
# prints that; false when it never does. Bash writes that a line at a time: a reader that
# leaves after the first line (head -n1) can end it with SIGPIPE, a failure under pipefail, so
# take a line from the whole output instead.
wait_output() {
    local seconds=$1
    shift
    WAITED_OUTPUT=
    wait_until "$seconds" has_output "$@" || return 1
    echo "$WAITED_OUTPUT"
}
has_output() {
    WAITED_OUTPUT=$("$@" || true)
    [ -n "$WAITED_OUTPUT" ]
}

# Starts Xvfb on a free display with the given extra options and points DISPLAY at it; its
# screen is $XVFB_SCREEN (default 1280x1024x24). It never resets, even when a test's own short
# client is the last to leave while the program is still connecting. False when it does not
# start within five seconds.
launch_xvfb() {
    local fdfile
    fdfile=$(mktemp)
    Xvfb -displayfd 3 -noreset -screen 0 "${XVFB_SCREEN:-1280x1024x24}" "$@" -nolisten tcp 3>"$fdfile" 2>/dev/null &
    XVFB_PID=$!
    if ! wait_until 5 test -s "$fdfile"; then
        rm -f "$fdfile"
        return 1
    fi
    DISPLAY=":$(head -n1 "$fdfile")"
    export DISPLAY
    rm -f "$fdfile"
    unset WAYLAND_DISPLAY SDL_VIDEODRIVER
}

stop_xvfb() {
    if [ -n "$XVFB_PID" ]; then
        kill "$XVFB_PID" 2>/dev/null || true
        wait "$XVFB_PID" 2>/dev/null || true
    fi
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

# Waits up to $2 seconds for a shown window titled $1 (extended regex); prints its id.
wait_window() {
    wait_output "$2" find_window "$1"
}

# class_windows CLASS [TITLE]: the windows of class CLASS (instance and class alike) whose
# whole title matches the extended regex TITLE (default any), one id per line, shown or not.
class_windows() {
    xwininfo -root -tree 2>/dev/null | grep -E "^ +0x[0-9a-f]+ \"${2:-.*}\": \(\"$1\" \"$1\"\)" |
        awk '{print $1}' || true
}

title_of() {
    xwininfo -id "$1" 2>/dev/null | sed -n 's/^xwininfo: Window id: 0x[0-9a-f]* "\(.*\)"$/\1/p'
}

# has_rate_title WINDOW: the window's title ends in a frame rate.
has_rate_title() { [[ $(title_of "$1") =~ fps$ ]]; }
# retitled_from WINDOW TITLE: the window's title is no longer TITLE.
retitled_from() { [ "$(title_of "$1")" != "$2" ]; }

class_of() {
    xprop -id "$1" WM_CLASS 2>/dev/null | sed -n 's/^WM_CLASS(STRING) = //p'
}

# Client size of window $1 as WIDTHxHEIGHT.
client_size() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
    echo "${WIDTH}x$HEIGHT"
}

# True when a window manager the caller started is still running.
window_manager_runs() {
    [ -n "$WM_PID" ] && kill -0 "$WM_PID" 2>/dev/null
}

# Gives window $1 the keyboard focus, so that `xdotool key` types into it. A window manager
# that runs is asked to activate it (keys sent to a window it has not activated can be lost).
# With FOCUS_BY=activate that is all; otherwise the pointer goes over the window too, since
# with no window manager the focus follows the pointer, and the window takes the focus itself.
focus() {
    if [ "$FOCUS_BY" = activate ]; then
        xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowactivate "$1"
        return
    fi
    if window_manager_runs; then
        xdotool windowactivate --sync "$1" 2>/dev/null || true
    fi
    eval "$(xdotool getwindowgeometry --shell "$1")"
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
    xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
}

# Gives window $1 the keyboard focus and types key $2 into it.
type_key() {
    focus "$1"
    xdotool key "$2"
}

# Processor time of process $1 so far, all its threads, in clock ticks.
cpu_ticks() {
    awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"
}

# Percentage of one core that process $1 used over the next $2 seconds of wall time.
cpu_percent_over() {
    local before after
    before=$(cpu_ticks "$1")
    sleep "$2"
    after=$(cpu_ticks "$1")
    awk -v t=$((after - before)) -v hz="$(getconf CLK_TCK)" -v s="$2" \
        'BEGIN { printf "%.1f", 100 * t / hz / s }'
}

# picture_difference A B [CROP]: the mean absolute difference of two pictures of the same size,
# from 0 (the same) to 1; with CROP (an ImageMagick geometry, WxH+X+Y) of that part of both.
picture_difference() {
    if [ -z "${3:-}" ]; then
        { compare -metric MAE "$1" "$2" null: 2>&1 || true; } | sed -n 's/.*(\(.*\)).*/\1/p'
        return
    fi
    local parts
    parts=$(mktemp -d)
    convert "$1" -crop "$3" +repage "$parts/a.png"
    convert "$2" -crop "$3" +repage "$parts/b.png"
    picture_difference "$parts/a.png" "$parts/b.png"
    rm -rf "$parts"
}
