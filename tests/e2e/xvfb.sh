# A private Xvfb, the keyboard focus on it and waiting for what appears there, shared by the
# end-to-end tests (lib.sh) and the scripts that measure the whole program (bench/xvfb.sh).
# Usage: source xvfb.sh; launch_xvfb [XVFB_OPTION...]; ...; stop_xvfb

XVFB_PID=

# Starts Xvfb on a free display with the given extra options and points DISPLAY at it; its
# screen is $XVFB_SCREEN (default 1280x1024x24). False when it does not start within five seconds.
launch_xvfb() {
    local fdfile
    fdfile=$(mktemp)
    Xvfb -displayfd 3 -screen 0 "${XVFB_SCREEN:-1280x1024x24}" "$@" -nolisten tcp 3>"$fdfile" 2>/dev/null &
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
