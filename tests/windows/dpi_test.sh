#!/usr/bin/env bash
# The Windows program under Wine at 96 and at 192 DPI (Wine's LogPixels): at 192 the window's
# outer size is twice that at 96, so it covers on screen what 640x480 covers at 100 %, and the
# fire fills it as the view puts it. The prefix is left at 96 DPI.
# Usage: dpi_test.sh WINE_RUN EXE VIEW_POINTS [ARTIFACT_DIR]
VIEW_POINTS=$3
source "$(dirname "$0")/e2e_lib.sh" "$1" "$2" "${4:-}"

# set_dpi DPI: the screen's DPI for the next Wine session.
set_dpi() {
    wine_session_end
    DISPLAY='' "$WINE_RUN" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f \
        >/dev/null 2>&1 || fail "cannot set LogPixels to $1"
    wine_session_end
}
trap 'set_dpi 96; cleanup; wine_session_end' EXIT

XVFB_SCREEN=1920x1200x24
start_xvfb
start_window_manager
declare -A client
for dpi in 96 192; do
    set_dpi "$dpi"
    open_effect_window window
    sleep 2
    client[$dpi]=$(client_size "$window")
    fire_in_place "$(screenshot "$window" "windows_dpi_$dpi.png")" "${client[$dpi]}"
    echo "at $dpi DPI: client area ${client[$dpi]}"
    type_key "$window" Escape
    wait_exit 15
done
read -r w96 h96 <<<"${client[96]/x/ }"
read -r w192 h192 <<<"${client[192]/x/ }"
# At 96 DPI the outer size is 640x480, so the frame Windows reckons round the client area is
# 640x480 less the client's. At 192 DPI the outer size is 1280x960, and that frame is itself
# scaled, up to twice its size: the client area is 1280x960 less one to two such frames.
frame_w=$((640 - w96)) frame_h=$((480 - h96))
[ "$w192" -ge $((1280 - 2 * frame_w)) ] && [ "$w192" -le $((1280 - frame_w)) ] &&
    [ "$h192" -ge $((960 - 2 * frame_h)) ] && [ "$h192" -le $((960 - frame_h)) ] ||
    fail "at 192 DPI the client area is ${client[192]}, expected 1280x960 outer: $((1280 - 2 * frame_w))..$((1280 - frame_w)) x $((960 - 2 * frame_h))..$((960 - frame_h))"
echo "PASS: the window is 640x480 outer at 96 DPI (client ${client[96]}) and 1280x960 at 192 DPI (client ${client[192]})"
