#!/usr/bin/env bash
# The program from the zip in Wine's own Windows-style desktop (explorer /desktop) on Xvfb with
# no window manager, as a user meets it there: a click on OK in the help box, then ESC typed
# without activating any window first reaches the fire, which goes out and ends with 0.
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
echo "PASS: after a click on OK the fire takes ESC at once and ends with 0"
