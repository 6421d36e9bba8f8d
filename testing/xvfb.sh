# A private Xvfb (and a weston on it), the keyboard focus and waiting for what appears there,
# shared by the end-to-end tests (tests/e2e/lib.sh) and the scripts that measure the whole
# program (bench/xvfb.sh).
# Usage: source xvfb.sh; launch_xvfb [XVFB_OPTION...]; [launch_weston]; ...; [stop_weston];
#        stop_xvfb

# No session bus of the user's: SDL's D-Bus library would start one on the X display that
# outlives the test.
export DBUS_SESSION_BUS_ADDRESS=disabled:

XVFB_PID=
WESTON_PID=
WESTON_RUNTIME=
WESTON_SOCKET=emberlet-test
WESTON_WINDOW=

# Starts Xvfb on a free display with the given extra options and points DISPLAY at it; its
# screen is $XVFB_SCREEN (default 1280x1024x24). It never resets, even when a test's own short
# client is the last to leave while the program is still connecting. False when it does not
# start within five seconds.
launch_xvfb() {
    local fdfile
    fdfile=$(mktemp)
    Xvfb -displayfd 3 -noreset -screen 0 "${XVFB_SCREEN:-1280x1024x24}" "$@" -nolisten tcp 3>"$fdfile" 2>/dev/null &
    XVFB_PID=$!
    for _ in $(seq 100); do
        [ -s "$fdfile" ] && break
        sleep 0.05
    done
    if ! [ -s "$fdfile" ]; then
        rm -f "$fdfile"
        return 1
    fi
    export DISPLAY=":$(head -n1 "$fdfile")"
    rm -f "$fdfile"
    unset WAYLAND_DISPLAY SDL_VIDEODRIVER
}

stop_xvfb() {
    if [ -n "$XVFB_PID" ]; then
        kill "$XVFB_PID" 2>/dev/null || true
        wait "$XVFB_PID" 2>/dev/null || true
    fi
}

# Starts weston 10 as a 1024x768 window on the Xvfb of DISPLAY. Its X11 backend gives it a seat
# with a keyboard and a pointer, fed from that Xvfb (SDL 2.26 crashes on a compositor without
# a seat, such as weston's headless backend). It gets a private 0700 XDG_RUNTIME_DIR and its
# own socket there; `in_weston COMMAND...` runs a client of it. WESTON_WINDOW is its window on
# the Xvfb: keys typed there and screenshots taken of it are the desktop's. Returns once the
# desktop shell has drawn; false when weston does not get that far in ten seconds or so.
launch_weston() {
    local id="" try
    WESTON_RUNTIME=$(mktemp -d)
    chmod 0700 "$WESTON_RUNTIME"
    XDG_RUNTIME_DIR=$WESTON_RUNTIME weston --backend=x11-backend.so --socket="$WESTON_SOCKET" \
        --width=1024 --height=768 --use-pixman --idle-time=0 --no-config \
        --log="$WESTON_RUNTIME/weston.log" >/dev/null 2>&1 &
    WESTON_PID=$!
    for try in $(seq 200); do
        kill -0 "$WESTON_PID" 2>/dev/null || break
        [ -n "$id" ] || id=$(xwininfo -root -tree 2>/dev/null |
            awk '/"Weston Compositor - screen0"/ { print $1; exit }')
        # The shell's background is drawn once the middle of the output is no longer black.
        if [ -n "$id" ] && [ -S "$WESTON_RUNTIME/$WESTON_SOCKET" ] &&
            [ "$(import -window "$id" -crop 1x1+512+400 -depth 8 txt:- 2>/dev/null |
                sed -n 's/.*#\([0-9A-F]\{6\}\).*/\1/p')" != 000000 ]; then
            WESTON_WINDOW=$id
            return 0
        fi
        sleep 0.05
    done
    return 1
}

# Runs a command as a client of the weston started above: its socket and runtime folder, and
# no X display.
in_weston() {
    env -u DISPLAY XDG_RUNTIME_DIR="$WESTON_RUNTIME" WAYLAND_DISPLAY="$WESTON_SOCKET" "$@"
}

# Clicks the left button at ($1, $2) of weston's output. Weston follows the Xvfb's pointer
# only from the moment it enters its window, so the pointer goes out (to the bottom right
# corner of the Xvfb's screen) and back in first.
click_in_weston() {
    xdotool mousemove 1279 1023
    xdotool mousemove "$1" "$2" click 1
}

stop_weston() {
    if [ -n "$WESTON_PID" ]; then
        kill "$WESTON_PID" 2>/dev/null || true
        wait "$WESTON_PID" 2>/dev/null || true
        WESTON_PID=
    fi
    if [ -n "$WESTON_RUNTIME" ]; then
        rm -rf "$WESTON_RUNTIME"
        WESTON_RUNTIME=
    fi
}

# With no window manager the keyboard focus follows the pointer: put it over window $1 and
# give the window the focus. Then `xdotool key` types into it.
focus() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
    xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
}

# Runs COMMAND up to $1 times, $2 seconds apart, until it prints something; prints that.
# False when it never does.
poll() {
    local tries=$1 pause=$2 out
    shift 2
    for _ in $(seq "$tries"); do
        out=$("$@" || true)
        if [ -n "$out" ]; then
            echo "$out"
            return 0
        fi
        sleep "$pause"
    done
    return 1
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
