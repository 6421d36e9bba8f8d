# Wayland compositors of the common desktops, each nested as a window on the Xvfb of DISPLAY
# with a private 0700 runtime folder, its own socket there and its own home: weston, sway
# (wlroots), mutter (GNOME's), KWin (KDE's) and cage (a kiosk). One interface for all:
#   launch_compositor NAME [SCALE] [xwayland]   starts it on a 1024x768 output of that scale
#                                               (KWin with xwayland: its Xwayland's DISPLAY
#                                               and XAUTHORITY in $COMPOSITOR_RUNTIME/xwayland)
#   "${COMPOSITOR_CLIENT[@]}" COMMAND...         runs a client of it (its runtime folder,
#                                               socket and session bus; no X display but its
#                                               own Xwayland's)
#   COMPOSITOR_WINDOW                           its window on the Xvfb: keys and screenshots
#   stop_compositor
# And sway on wlroots' headless backend, with no X server at all, for what draws on the layer
# shell: pictures with grim, its outputs made and changed with swaymsg:
#   launch_headless_sway [CONFIG_LINE...]       a 1024x768 output HEADLESS-1 (more with
#                                               `compositor_msg create_output`), the lines
#                                               added to its config; then COMPOSITOR_CLIENT
#   compositor_msg ARG...                       swaymsg to it
# Weston runs with its X11 backend, which gives it a seat with a keyboard and a pointer fed from
# the Xvfb (SDL 2.26 crashes on a compositor without a seat, such as weston's headless backend).
# Usage: source display.sh; source compositors.sh

COMPOSITOR=
COMPOSITOR_PID=
COMPOSITOR_BUS_PID=
COMPOSITOR_RUNTIME=
COMPOSITOR_SOCKET=
COMPOSITOR_WINDOW=
COMPOSITOR_OUTPUT=(1024 768) # the output in physical pixels
COMPOSITOR_CLIENT=()

# Becomes the compositor's process (in a background subshell, so that $! is the compositor's
# own id): its runtime folder, home and settings folders, no Wayland display of its own to
# connect to, and nothing inherited from the caller's session.
compositor_env() {
    exec env -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS -u XDG_SESSION_TYPE -u SDL_VIDEODRIVER \
        XDG_RUNTIME_DIR="$COMPOSITOR_RUNTIME" HOME="$COMPOSITOR_RUNTIME" \
        XDG_CONFIG_HOME="$COMPOSITOR_RUNTIME/config" XDG_CACHE_HOME="$COMPOSITOR_RUNTIME/cache" \
        XDG_DATA_HOME="$COMPOSITOR_RUNTIME/data" "$@"
}

# The session's private bus; sets DBUS_ADDRESS.
start_session_bus() {
    local file=$COMPOSITOR_RUNTIME/bus
    compositor_env dbus-daemon --session --nofork --print-address=3 3>"$file" >/dev/null 2>&1 &
    COMPOSITOR_BUS_PID=$!
    wait_until 2 test -s "$file"
    DBUS_ADDRESS=$(head -n1 "$file")
    [ -n "$DBUS_ADDRESS" ]
}

launch_compositor() {
    local name=$1 scale=${2:-1} xwayland=${3:-} log
    COMPOSITOR=$name
    COMPOSITOR_RUNTIME=$(mktemp -d)
    chmod 0700 "$COMPOSITOR_RUNTIME"
    mkdir -p "$COMPOSITOR_RUNTIME"/{config,cache,data}
    log=$COMPOSITOR_RUNTIME/compositor.log
    local size="${COMPOSITOR_OUTPUT[0]}x${COMPOSITOR_OUTPUT[1]}"
    # A session has its bus: mutter and KWin need it, and its clients (zenity's GTK) look for it.
    start_session_bus || return 1
    case "$name" in
    weston)
        compositor_env weston --backend=x11-backend.so --socket=emberlet-test \
            --width="${COMPOSITOR_OUTPUT[0]}" --height="${COMPOSITOR_OUTPUT[1]}" --use-pixman \
            --idle-time=0 --no-config --log="$log" >/dev/null 2>&1 &
        ;;
    sway | cage)
        # wlroots refuses to run as root: these run as nobody, in a runtime folder it owns.
        local wlroots=(WLR_BACKENDS=x11 WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1
            WLR_X11_OUTPUTS=1)
        local as_nobody=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
        if [ "$name" = sway ]; then
            {
                echo "output * scale $scale"
                echo "xwayland disable"
                echo "default_border normal"
                echo "bindsym Mod4+Shift+q kill"
                echo "bindsym Mod4+f fullscreen toggle"
            } >"$COMPOSITOR_RUNTIME/config/sway"
            chown -R nobody "$COMPOSITOR_RUNTIME"
            compositor_env "${wlroots[@]}" "${as_nobody[@]}" \
                sway --config "$COMPOSITOR_RUNTIME/config/sway" >"$log" 2>&1 &
        else
            chown -R nobody "$COMPOSITOR_RUNTIME"
            # cage runs one client and ends with it; it gets one that lasts as long as cage, and
            # whose end is how stop_compositor ends cage (cage 0.2 answers SIGTERM by waiting
            # for its client).
            compositor_env "${wlroots[@]}" "${as_nobody[@]}" cage -- \
                sh -c 'echo $$ >"$0/client"; while kill -0 $PPID 2>/dev/null; do sleep 0.2; done' \
                "$COMPOSITOR_RUNTIME" >"$log" 2>&1 &
        fi
        ;;
    mutter)
        compositor_env DBUS_SESSION_BUS_ADDRESS="$DBUS_ADDRESS" GSETTINGS_BACKEND=memory \
            MUTTER_DEBUG_DUMMY_MODE_SPECS="$size" MUTTER_DEBUG_DUMMY_MONITOR_SCALES="$scale" \
            mutter --wayland --nested --no-x11 --wayland-display=emberlet-test >"$log" 2>&1 &
        ;;
    kwin)
        # The installed binary carries a file capability (CAP_SYS_RESOURCE) that a container's
        # bounding set may lack, and then it cannot be run at all: a copy runs without it.
        cp /usr/bin/kwin_wayland "$COMPOSITOR_RUNTIME/kwin_wayland"
        compositor_env DBUS_SESSION_BUS_ADDRESS="$DBUS_ADDRESS" KWIN_COMPOSE=Q \
            "$COMPOSITOR_RUNTIME/kwin_wayland" --x11-display "$DISPLAY" --socket emberlet-test \
            --width "$((COMPOSITOR_OUTPUT[0] / scale))" --height "$((COMPOSITOR_OUTPUT[1] / scale))" \
            --scale "$scale" --no-lockscreen --no-kactivities \
            ${xwayland:+--xwayland "sh -c 'echo \$DISPLAY \$XAUTHORITY >$COMPOSITOR_RUNTIME/xwayland'"} \
            >"$log" 2>&1 &
        ;;
    *) return 1 ;;
    esac
    COMPOSITOR_PID=$!
    wait_until 10 compositor_ready_or_gone && kill -0 "$COMPOSITOR_PID" 2>/dev/null || return 1
    set_compositor_client
}

# True once the compositor listens on its socket and has its window on the Xvfb (weston: once
# its desktop shell has drawn the background, which is when it takes clients), or has ended.
compositor_ready_or_gone() {
    kill -0 "$COMPOSITOR_PID" 2>/dev/null || return 0
    COMPOSITOR_SOCKET=$(find "$COMPOSITOR_RUNTIME" -maxdepth 1 -type s \( -name emberlet-test -o \
        -name 'wayland-[0-9]*' \) -printf '%f\n' | head -n1)
    if [ "$COMPOSITOR" = weston ]; then
        COMPOSITOR_WINDOW=$(find_window "Weston Compositor - screen0")
    else
        COMPOSITOR_WINDOW=$(xwininfo -root -children 2>/dev/null | awk '/^ +0x/ { print $1; exit }')
    fi
    [ -n "$COMPOSITOR_SOCKET" ] && [ -n "$COMPOSITOR_WINDOW" ] || return 1
    [ "$COMPOSITOR" != weston ] ||
        [ "$(import -window "$COMPOSITOR_WINDOW" -crop 1x1+512+400 -depth 8 txt:- 2>/dev/null |
            sed -n 's/.*#\([0-9A-F]\{6\}\).*/\1/p')" != 000000 ]
}

launch_headless_sway() {
    local line
    COMPOSITOR=sway-headless
    DBUS_ADDRESS=disabled: # no session bus: nothing in these tests asks for one
    COMPOSITOR_RUNTIME=$(mktemp -d)
    chmod 0700 "$COMPOSITOR_RUNTIME"
    mkdir -p "$COMPOSITOR_RUNTIME"/{config,cache,data}
    {
        echo "output * resolution ${COMPOSITOR_OUTPUT[0]}x${COMPOSITOR_OUTPUT[1]}"
        echo "xwayland disable"
        echo "swaybg_command -" # no background client of sway's own beside the tests' ones
        for line in "$@"; do
            echo "$line"
        done
    } >"$COMPOSITOR_RUNTIME/config/sway"
    # wlroots refuses to run as root: it runs as nobody, in a runtime folder it owns.
    chown -R nobody "$COMPOSITOR_RUNTIME"
    compositor_env WLR_BACKENDS=headless WLR_RENDERER=pixman \
        setpriv --reuid=nobody --regid=nogroup --clear-groups \
        sway --config "$COMPOSITOR_RUNTIME/config/sway" >"$COMPOSITOR_RUNTIME/compositor.log" 2>&1 &
    COMPOSITOR_PID=$!
    wait_until 10 headless_sway_ready_or_gone && kill -0 "$COMPOSITOR_PID" 2>/dev/null || return 1
    set_compositor_client
}

# True once the headless sway listens on its socket and answers on its IPC, or has ended.
headless_sway_ready_or_gone() {
    kill -0 "$COMPOSITOR_PID" 2>/dev/null || return 0
    COMPOSITOR_SOCKET=$(find "$COMPOSITOR_RUNTIME" -maxdepth 1 -type s -name 'wayland-[0-9]*' \
        -printf '%f\n' | head -n1)
    [ -n "$COMPOSITOR_SOCKET" ] && compositor_msg -t get_outputs >/dev/null 2>&1
}

compositor_msg() {
    local ipc
    ipc=$(find "$COMPOSITOR_RUNTIME" -maxdepth 1 -type s -name 'sway-ipc.*' | head -n1)
    [ -n "$ipc" ] && swaymsg -s "$ipc" "$@"
}

set_compositor_client() {
    COMPOSITOR_CLIENT=(env -u DISPLAY XDG_RUNTIME_DIR="$COMPOSITOR_RUNTIME"
        WAYLAND_DISPLAY="$COMPOSITOR_SOCKET" DBUS_SESSION_BUS_ADDRESS="$DBUS_ADDRESS")
}

# Clicks the left button at ($1, $2) of weston's output. Weston follows the Xvfb's pointer
# only from the moment it enters its window, so the pointer goes out (to the bottom right
# corner of the Xvfb's screen) and back in first.
click_in_weston() {
    xdotool mousemove 1279 1023
    xdotool mousemove "$1" "$2" click 1
}

stop_compositor() {
    local pid
    # (cage's one client first, as its end ends cage)
    if [ "$COMPOSITOR" = cage ] && [ -s "$COMPOSITOR_RUNTIME/client" ]; then
        kill "$(cat "$COMPOSITOR_RUNTIME/client")" 2>/dev/null || true
    fi
    for pid in $COMPOSITOR_PID $COMPOSITOR_BUS_PID; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    [ -z "$COMPOSITOR_RUNTIME" ] || rm -rf "$COMPOSITOR_RUNTIME"
    COMPOSITOR='' COMPOSITOR_PID='' COMPOSITOR_BUS_PID='' COMPOSITOR_RUNTIME=''
}
