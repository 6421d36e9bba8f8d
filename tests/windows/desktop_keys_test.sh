#!/usr/bin/env bash
# The program from the zip in Wine's own Windows-style desktop (explorer /desktop) on Xvfb with
# no window manager, as a user meets it there: a click on OK in the help box, then ESC typed
# without activating any window first reaches the fire, which goes out and ends with 0; and a
# key typed at once after Return on OK (ESC, ENTER) acts, while the box goes and the fire's
# window is not yet shown.
# Usage: desktop_keys_test.sh WINE_RUN ZIP WINDOW_PLACE [ARTIFACT_DIR]
WINDOW_PLACE=$3
source "$(dirname "$0")/e2e_lib.sh" "$1" "$2" "${4:-}"

# The session's programs open in a desktop of Wine's own, named in the registry as winecfg's
# "Emulate a virtual desktop" names it (Wine 10's explorer opens no window for "Default"): every
# program started in the session is drawn inside that window, and Wine, not a window manager,
# decides which window is active. Wine 8 titles it "NAME - Wine desktop", Wine 10 "NAME - Wine
# Desktop".
wine_session_end
DISPLAY='' "$WINE_RUN" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Camp /f >/dev/null 2>&1 &&
    DISPLAY='' "$WINE_RUN" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Camp /d 1024x768 /f \
        >/dev/null 2>&1 || fail "cannot name the session's desktop"
wine_session_end

XVFB_SCREEN=1024x768x24
start_xvfb
"$WINE_RUN" explorer /desktop=Camp,1024x768 >/dev/null 2>&1 &
desktop=$(wait_window "Camp - Wine [Dd]esktop" 30) || fail "no Wine desktop within 30 s"

# place CLASS TITLE [CONTROL]: "LEFT TOP WIDTH HEIGHT" of a shown window in the desktop, or "".
place() { "$WINE_RUN" "$WINDOW_PLACE" "$@" 2>/dev/null | tr -d '\r'; }

start_exe
ok=$(wait_output 20 place '*' Emberlet 1) || fail "no help box with an OK button within 20 s"
read -r x y w h <<<"$ok"
screenshot "$desktop" desktop_help_box.png >/dev/null
xdotool mousemove --window "$desktop" $((x + w / 2)) $((y + h / 2)) click 1
fire=$(wait_output 10 place Emberlet '*') || fail "no fire window within 10 s of the click on OK"
sleep 1
screenshot "$desktop" desktop_fire.png >/dev/null
echo "fire window at $fire in the desktop; the X focus is on $(xdotool getwindowfocus)"
xdotool key Escape
expect_exit 15 0 "ESC after OK in Wine's desktop"
echo "ok: after a click on OK the fire takes ESC at once and ends with 0"

# typed_after_ok KEY: the help box answered from the keyboard, Return on OK, and KEY typed at
# once after it (12 ms, xdotool's pace), while the box goes and before the fire's window is
# shown. Wine moves the X focus to its desktop's window in
# between, whose keys went to the desktop's thread: the key was lost.
typed_after_ok() {
    start_exe
    wait_output 20 place '*' Emberlet 1 >/dev/null || fail "no help box with an OK button within 20 s"
    # A click on the box's title bar gives it the keyboard (after an earlier program of the
    # desktop the X focus can stay on the desktop's window).
    read -r x y w h <<<"$(place '*' Emberlet)"
    xdotool mousemove --window "$desktop" $((x + w / 2)) $((y + 8)) click 1
    sleep 0.5
    xdotool key Return "$1"
}

typed_after_ok Escape
expect_exit 15 0 "ESC typed at once after Return on OK"
echo "ok: ESC typed at once after Return on OK puts the fire out, status 0"

# ALT+F4 as well: the key taken on its way still says that ALT was held, so that the window's
# default procedure closes it.
typed_after_ok alt+F4
expect_exit 15 0 "ALT+F4 typed at once after Return on OK"
echo "ok: ALT+F4 typed at once after Return on OK closes the window, status 0"

# ENTER holds the picture: two pictures of the fire's window half a second apart are the same.
typed_after_ok Return
fire=$(wait_output 10 place Emberlet '*') || fail "no fire window within 10 s of Return on OK"
sleep 1
read -r x y w h <<<"$fire"
held=$(screenshot "$desktop" desktop_held.png)
sleep 0.5
still=$(picture_difference "$held" "$(screenshot "$desktop" desktop_held_later.png)" "${w}x$h+$x+$y")
awk -v s="$still" 'BEGIN { exit !(s < 0.002) }' ||
    fail "ENTER typed at once after Return on OK: the fire's picture still changes ($still)"
# ENTER again resumes the fire (held, its flames would never die), and ESC puts it out.
xdotool key Return Escape
expect_exit 15 0 "ENTER and ESC after the held picture"
echo "ok: ENTER typed at once after Return on OK holds the picture ($still)"
echo "PASS: keys typed after OK, by a click or at once after Return, reach the fire"
