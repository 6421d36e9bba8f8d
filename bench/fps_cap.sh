#!/usr/bin/env bash
# The frame-rate cap's saving: the whole program under Xvfb uncapped and at --fps 60, one after
# the other on the same Xvfb, each measured over the same span of steady fire: the process's
# processor time per second (all its threads, as a percentage of one core) and the frame rate
# its title reports. Prints one "name value" line per figure.
# Usage: bench/fps_cap.sh EMBERLET [SECONDS]   (default 10)
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 EMBERLET [SECONDS]" >&2; exit 2; }
EMBERLET=$1
SPAN=${2:-10}
source "$(dirname "$0")/../testing/measure.sh"
work=$(mktemp -d)
trap 'finish; rm -rf "$work"' EXIT

# measure NAME ARGS...: the program with ARGS, OK pressed; after 4 s (the fire is steady once
# its first flames have died) its CPU and its title's rates over $SPAN seconds.
measure() {
    local name=$1 box window now
    shift
    start "$EMBERLET" "$@"
    box=$(wait_window "Emberlet" 10) || die "no help box within 10 s"
    focus "$box"
    sleep 0.2 # the box draws itself before it takes keys
    xdotool key Return
    window=$(wait_class emberlet 5 "Emberlet.*") || die "no window within 5 s of OK"
    spy_title "$window" "$work/$name.titles"
    sleep 4
    now=$EPOCHREALTIME
    echo "cpu_${name}_percent $(cpu_percent_over "$STARTED" "$SPAN")"
    echo "fps_$name $(rates_after "$work/$name.titles" "$now" "$SPAN" | mean)"
    type_key "$window" Escape
    wait_end 10 "$STARTED" || die "the program did not end after ESC"
}

start_xvfb
measure uncapped
measure capped --fps 60
