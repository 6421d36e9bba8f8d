#!/usr/bin/env bash
# The screen saver's module takes no input: while it draws, every click, key press and pointer
# motion reaches the window under it, as an animated wallpaper needs. A desktop's background
# window that takes them itself (host_window's desktop kind) hosts the module, given by
# --window-id and by XSCREENSAVER_WINDOW, on a bare X server (where SDL gives the window it
# shows the keyboard focus) and under Openbox; with --root, Openbox's root menu still opens on
# a right click on the desktop. The keys go to the window under the pointer where no window
# manager runs, so there a key typed over the module reaches the host too, and the focus stays
# where it was; under Openbox they go to the window it focuses.
# Usage: module_input_test.sh PROGRAM HOST_WINDOW INPUT_FOCUS [ARTIFACT_DIR]
export HOST_WINDOW=$2 # for start_host
INPUT_FOCUS=$3
set -- "$1" "${4:-}"
source "$(dirname "$0")/../../testing/e2e.sh" "$@"

EVENTS=$ARTIFACTS/host_window_id # start_host's file: the id, then one line an event

# Waits for the module's window and its first frame-rate title.
wait_module() {
    local id
    id=$(wait_output 5 program_windows) || fail "no module window within 5 s ($1)"
    wait_until 3 has_rate_title "$id" || fail "no frame-rate title within 3 s ($1)"
}

# host_got LINE: the host has printed that line (an extended regex).
host_got() {
    grep -qE "^$1\$" "$EVENTS"
}

# input_reaches_host WHAT [key]: the host's window takes the pointer's motion and the clicks of
# buttons 1 and 3 over it while the module draws in it, and with `key` a key typed there.
input_reaches_host() {
    local got
    xdotool mousemove --window "$host" 100 100
    xdotool mousemove --window "$host" 200 150 click 1 click 3
    [ -z "${2:-}" ] || xdotool key a
    wait_until 3 host_got "button 3" && host_got "button 1" && host_got "motion 200 150" || {
        got=$(tail -n +2 "$EVENTS" | tr '\n' ' ')
        fail "the host window got no click or motion while the module drew in it ($1): ${got:-nothing}"
    }
    if [ -n "${2:-}" ]; then
        wait_until 3 host_got "key [0-9]+" ||
            fail "the host window got no key press while the module drew in it ($1): $(tail -n +2 "$EVENTS" | tr '\n' ' ')"
    fi
    kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the module ended ($1)"
    echo "$1: the host got the motion, the clicks${2:+ and the key}"
}

# The menus Openbox shows, one id a line.
shown_menus() {
    local id
    for id in $(xwininfo -root -children | awk '/^ +0x/ { print $1 }'); do
        if viewable "$id" && xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q POPUP_MENU; then
            echo "$id"
        fi
    done
}
# A right click on the desktop at (500, 400) opens Openbox's root menu; ESC closes it again.
root_menu_opens() {
    xdotool mousemove 500 400 click 3
    wait_output 3 shown_menus >/dev/null || fail "no root menu on a right click on the desktop ($1)"
    xdotool key Escape
    wait_until 3 not has_output shown_menus || fail "the root menu stayed after ESC ($1)"
    echo "$1: the right click opened the root menu"
}

start_xvfb -screen 0 640x480x24
for manager in none openbox; do
    if [ "$manager" = openbox ]; then
        cat >"$ARTIFACTS/menu.xml" <<EOF
<?xml version="1.0"?>
<openbox_menu xmlns="http://openbox.org/3.4/menu">
  <menu id="root-menu" label="Desktop"><item label="Reconfigure"><action name="Reconfigure"/></item></menu>
</openbox_menu>
EOF
        cat >"$ARTIFACTS/rc.xml" <<EOF
<?xml version="1.0"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <menu><file>$ARTIFACTS/menu.xml</file></menu>
  <mouse><context name="Root">
    <mousebind button="Right" action="Press"><action name="ShowMenu"><menu>root-menu</menu></action></mousebind>
  </context></mouse>
</openbox_config>
EOF
        start_window_manager "$ARTIFACTS/rc.xml"
    fi
    for source in option variable; do
        start_host 400 300 desktop
        focus_before=$("$INPUT_FOCUS")
        if [ "$source" = option ]; then
            start_program --window-id "$host" --fps 30
        else
            start_program XSCREENSAVER_WINDOW="$host" --fps 30
        fi
        wait_module "$manager, $source"
        focus=$("$INPUT_FOCUS")
        [ "$focus" = "$focus_before" ] ||
            fail "the keyboard focus moved from $focus_before to $focus as the module started ($manager, $source)"
        if [ "$manager" = none ]; then
            input_reaches_host "$manager, $source" key
        else
            input_reaches_host "$manager, $source"
        fi
        kill -TERM "$PROGRAM_PID"
        wait_exit 3
        end_host
    done
    if [ "$manager" = openbox ]; then
        root_menu_opens "no module"
        start_program --root --fps 30
        wait_module "openbox, --root"
        root_menu_opens "the module on the root"
        kill -TERM "$PROGRAM_PID"
        wait_exit 3
    fi
done
echo "PASS"
