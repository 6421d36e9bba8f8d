#!/usr/bin/env bash
# A whole run as a user sees it: OK on the help box opens the window titled "Emberlet", the
# title reports the frame rate within two seconds, the picture shows the logs and the flames
# where the view puts them, SPACE turns the view, and ESC ends the run by itself with status 0.
# Usage: run_test.sh PROGRAM VIEW_POINTS [ARTIFACT_DIR]
VIEW_POINTS=$2
set -- "$1" "${3:-}"
source "$(dirname "$0")/../../testing/e2e.sh" "$@"

start_xvfb
open_effect_window window
opened=$EPOCHREALTIME
first_title=$(title_of "$window")
[ "$first_title" = "Emberlet" ] || fail "the window's first title is \"$first_title\", expected \"Emberlet\""
title=
limit=$(patient 2)
while awk -v t="$(since "$opened")" -v l="$limit" 'BEGIN { exit !(t < l) }'; do
    title=$(title_of "$window")
    [[ "$title" =~ ^Emberlet\ -\ [0-9.e+]+\ fps$ ]] && break
    sleep 0.02
done
[[ "$title" =~ ^Emberlet\ -\ ([0-9.e+]+)\ fps$ ]] ||
    fail "the title still read \"$title\" $limit s after the window opened"
echo "frame rate in the title: ${BASH_REMATCH[1]} fps (after $(since "$opened") s)"

eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH" -eq 640 ] && [ "$HEIGHT" -eq 480 ] ||
    fail "client area ${WIDTH}x${HEIGHT}, expected 640x480 with no window manager"

# Let the fire build up (a flame lives 3 s), then look at it.
sleep 2
wait_for_flames 30 640x480 screenshot "$window" run_start.png || true
before=$(screenshot "$window" run_start.png)
fire_in_place "$before" 640x480
read -r r g b < <(pixel "$before" 2 2)
[ "$r" -le 8 ] && [ "$g" -le 8 ] && [ "$b" -le 8 ] || fail "top left corner not black: $r $g $b"

# ENTER stops the fire's animation: the picture holds still, though the camera may turn.
type_key "$window" Return
sleep 0.3
paused=$(screenshot "$window" run_paused.png)
sleep 0.4
paused_later=$(screenshot "$window" run_paused_later.png)

# The band of the picture that holds the logs, as a mean difference between two pictures.
band=$(log_band 640x480)
still=$(picture_difference "$paused" "$paused_later" "$band")
awk -v s="$still" 'BEGIN { exit !(s < 0.002) }' || fail "the paused picture still changes ($still)"

type_key "$window" space
sleep 1.5
turned=$(screenshot "$window" run_turned.png)
moved=$(picture_difference "$paused_later" "$turned" "$band")
echo "log band difference: $still while paused, $moved after SPACE"
awk -v m="$moved" 'BEGIN { exit !(m > 0.01) }' ||
    fail "SPACE did not turn the logs (difference $moved, $still without turning)"

# Resumed, the flames can die out after ESC.
type_key "$window" Return
type_key "$window" Escape
pressed=$EPOCHREALTIME
expect_exit 5 0 "ESC"
echo "ESC ended the run after $(since "$pressed") s with status 0"
echo "PASS"
