#!/usr/bin/env bash
# The whole program under Xvfb: the frame rate its title reports at the steady fire and with
# the camera turning, beside the clear-and-swap program's, and the time from OK on the help
# box to the first frame. Prints one "name value" line per figure.
# Usage: bench/program_fps.sh EMBERLET CLEAR_SWAP_PROGRAM
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 EMBERLET CLEAR_SWAP_PROGRAM" >&2; exit 2; }
EMBERLET=$1
CLEAR_SWAP=$2
source "$(dirname "$0")/../testing/measure.sh"
work=$(mktemp -d)
trap 'finish; rm -rf "$work"' EXIT

start_xvfb
start "$EMBERLET"
box=$(wait_window "Emberlet" 10) || die "no help box within 10 s"
focus "$box"
sleep 0.2 # the box draws itself before it takes keys
ok=$EPOCHREALTIME
xdotool key Return
window=$(wait_class emberlet 5 "Emberlet.*") || die "no window within 5 s of OK"
mapped=$EPOCHREALTIME
spy_title "$window" "$work/titles"

# The first frame: the window's first non-black pixel (the logs are drawn from the first
# frame on), looked for as fast as screenshots come.
drawn() {
    local peak
    peak=$(import -window "$window" -crop 640x200+0+280 +repage -format '%[fx:maxima]' info: 2>/dev/null || echo 0)
    awk -v p="$peak" 'BEGIN { exit !(p > 0) }'
}
WAIT_STEP=0.001 wait_until 10 drawn || die "the window stayed black"
first_pixel=$EPOCHREALTIME

# The first frame-rate title comes with the first frame at least a second after the first one.
wait_until 3 grep -q ' fps' "$work/titles" || true
first_title=$(awk '/ fps/ { print $1; exit }' "$work/titles")
[ -n "$first_title" ] || die "no frame-rate title within 3 s"

# Steady fire: flames live 3 s, so from 4 s after the first frame on the count is steady.
sleep 8
now=$EPOCHREALTIME
sleep 5.5
steady=$(rates_after "$work/titles" "$now" 5 | mean)

# The camera turning: the log meshes are rebuilt in every frame.
type_key "$window" space
now=$(awk -v t="$EPOCHREALTIME" 'BEGIN { printf "%.6f", t + 1.2 }') # skip the mixed second
sleep 6.8
turning=$(rates_after "$work/titles" "$now" 5 | mean)
xdotool key Escape
wait_end 5 "$STARTED" || true

# The floor: the same window, context and loop, with a frame that only clears and swaps.
start "$CLEAR_SWAP"
floor_window=$(wait_class emberlet 5 "EmberletClearSwap.*") || die "no clear-and-swap window"
spy_title "$floor_window" "$work/floor_titles"
now=$(awk -v t="$EPOCHREALTIME" 'BEGIN { printf "%.6f", t + 1.5 }')
sleep 7
floor=$(rates_after "$work/floor_titles" "$now" 5 | mean)
kill "$STARTED" 2>/dev/null || true

ms() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.0f\n", (b - a) * 1000 }'; }
echo "fps_steady $steady"
echo "fps_turning $turning"
echo "fps_clear_swap $floor"
echo "ok_to_window_ms $(ms "$ok" "$mapped")"
echo "ok_to_first_pixel_ms $(ms "$ok" "$first_pixel")"
# The first title is set at the first frame whose clock is a second past the first frame's.
echo "ok_to_first_frame_by_title_ms $(ms "$ok" "$(awk -v t="$first_title" 'BEGIN { printf "%.6f", t - 1.0 }')")"
