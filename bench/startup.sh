#!/usr/bin/env bash
# The program's start-up beside a bare SDL2 program's, on one Xvfb, in alternating rounds:
# start -> help box on screen beside start -> SDL_Init returned, and OK -> first frame beside
# SDL_Init returned -> first swap (window, context, a cleared frame). Window mappings and first
# drawings are seen by startup_probe as the X server reports them. Prints "name value" lines:
# the fastest of the rounds for each figure (other work on the machine only adds time).
# Usage: bench/startup.sh EMBERLET BARE_WINDOW STARTUP_PROBE [ROUNDS]
set -euo pipefail
[ $# -ge 3 ] || { echo "usage: $0 EMBERLET BARE_WINDOW STARTUP_PROBE [ROUNDS]" >&2; exit 2; }
EMBERLET=$1
BARE=$2
PROBE=$3
ROUNDS=${4:-7}
source "$(dirname "$0")/../testing/measure.sh"
work=$(mktemp -d)
trap 'finish; rm -rf "$work"' EXIT

start_xvfb
"$PROBE" >>"$work/probe" &  # appending: the file is emptied between rounds
SPY_PIDS+=("$!")
wait_output 5 grep -m1 '^ready' "$work/probe" >/dev/null || die "the probe did not start"

# probe_line PATTERN: the probe's first line matching the extended regex, once there is one.
probe_line() { grep -m1 -E "$1" "$work/probe" || true; }
ms() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f\n", (b - a) * 1000 }'; }

for round in $(seq "$ROUNDS"); do

    # The program: its help box (its first window), OK, the effect window's first drawing.

    started=$EPOCHREALTIME
    start "$EMBERLET"
    box=$(wait_output 5 probe_line "^map ") || die "no help box" # the program's first window
    read -r _ box_at box_id _ <<<"$box"
    focus "$box_id" 2>/dev/null || true
    sleep 0.3 # the box draws itself and takes keys
    xdotool key Return
    ok=$(wait_output 5 probe_line "^unmap [0-9.]+ $box_id$") || die "the help box stayed"
    read -r _ ok_at _ <<<"$ok"
    win=$(wait_output 5 probe_line "^map [0-9.]+ 0x[0-9a-f]+ emberlet ") || die "no effect window"
    read -r _ mapped_at win_id _ <<<"$win"
    drawn=$(wait_output 5 probe_line "^drawn [0-9.]+ $win_id$") || die "the effect window was never drawn"
    read -r _ drawn_at _ <<<"$drawn"
    kill "$STARTED" 2>/dev/null || true
    wait "$STARTED" 2>/dev/null || true
    echo "program $(ms "$started" "$box_at") $(ms "$ok_at" "$mapped_at") $(ms "$ok_at" "$drawn_at")" >>"$work/rounds"
    : >"$work/probe"

    # The bare program's own message box, as the program's help box is made.
    started=$EPOCHREALTIME
    "$BARE" --box >"$work/bare" 2>/dev/null &
    bare_box=$!
    box=$(wait_output 5 probe_line "^map ") || die "no bare message box"
    read -r _ box_at box_id _ <<<"$box"
    focus "$box_id" 2>/dev/null || true
    sleep 0.3
    xdotool key Return
    wait "$bare_box" || die "the bare message box failed"
    echo "bare_box $(ms "$started" "$box_at")" >>"$work/rounds"
    : >"$work/probe"

    # The bare program, timed by itself and by the probe.
    started=$EPOCHREALTIME
    "$BARE" >"$work/bare" 2>/dev/null
    win=$(wait_output 1 probe_line "^map [0-9.]+ 0x[0-9a-f]+ .* Bare window$") || die "no bare window"
    read -r _ mapped_at win_id _ <<<"$win"
    drawn=$(wait_output 1 probe_line "^drawn [0-9.]+ $win_id$") || die "the bare window was never drawn"
    read -r _ drawn_at _ <<<"$drawn"
    initialised=$(awk '$1 == "initialised" { print $2 }' "$work/bare")
    made=$(awk '$1 == "window_and_context" { print $2 }' "$work/bare")
    echo "bare $(ms "$started" "$initialised") $(ms "$initialised" "$made") $(ms "$initialised" "$mapped_at") $(ms "$initialised" "$drawn_at")" >>"$work/rounds"
    : >"$work/probe"
done

# fastest KIND COLUMN: the smallest value of a column over the rounds of one kind.
fastest() { awk -v k="$1" -v c="$2" '$1 == k { if (n++ == 0 || $c < m) m = $c } END { print m }' "$work/rounds"; }
echo "rounds $ROUNDS"
echo "program_start_to_help_box_ms $(fastest program 2)"
echo "program_ok_to_window_mapped_ms $(fastest program 3)"
echo "program_ok_to_first_frame_ms $(fastest program 4)"
echo "bare_start_to_sdl_init_ms $(fastest bare 2)"
echo "bare_sdl_init_to_window_and_context_ms $(fastest bare 3)"
echo "bare_sdl_init_to_window_mapped_ms $(fastest bare 4)"
echo "bare_sdl_init_to_first_swap_ms $(fastest bare 5)"
echo "bare_start_to_message_box_ms $(fastest bare_box 2)"
# The middle of the rounds' own ratios: each round's program beside the bare program that ran
# right after it, which the load of that moment falls on alike.
middle_ratio() { # middle_ratio PROGRAM_COLUMN BARE_COLUMN
    awk -v p="$1" -v b="$2" '$1 == "program" { v = $p } $1 == "bare" { print v / $b }' "$work/rounds" |
        sort -n | awk '{ r[NR] = $1 } END { printf "%.2f\n", NR % 2 ? r[(NR + 1) / 2] : (r[NR / 2] + r[NR / 2 + 1]) / 2 }'
}
echo "middle_round_ratio_ok_to_first_frame $(middle_ratio 4 5)"
echo "middle_round_ratio_ok_to_window_mapped $(middle_ratio 3 4)"
echo "middle_round_ratio_start_to_help_box $(middle_ratio 2 2)"
sed 's/^/round /' "$work/rounds"
