#!/usr/bin/env bash
# What the desktop's background costs on Wayland: `emberlet --root` at its 30 frames a second on
# sway's headless backend (pixman) at 1024x768 and 1920x1080, and on KWin nested on an Xvfb at
# 1024x768, each first uncovered, then under a fullscreen window (weston-simple-egl -f), with
# the steady fire measured over the same span: the process's processor time (all its threads,
# llvmpipe's included, as a percentage of one core) and its frames a second (its frame requests
# in the protocol trace). Prints one "name value" line per figure.
# Usage: bench/background.sh EMBERLET [SECONDS]   (default 10)
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 EMBERLET [SECONDS]" >&2; exit 2; }
EMBERLET=$1
SPAN=${2:-10}
source "$(dirname "$0")/../testing/measure.sh"
source "$(dirname "$0")/../testing/compositors.sh"
work=$(mktemp -d)
trap 'stop_compositor; finish; rm -rf "$work"' EXIT

# True while process $1 runs (not ended, nor ended and left unwaited for).
running() {
    [ -e "/proc/$1/status" ] && ! grep -q '^State:[[:space:]]*Z' "/proc/$1/status"
}
# The frames the program has asked for so far (trace $1).
frames() {
    grep -cE 'wl_surface[@#][0-9]+\.frame\(' "$1" || true
}
# over NAME PROGRAM TRACE: the program's processor time and frame rate over $SPAN s.
over() {
    local before
    before=$(frames "$3")
    echo "${1}_cpu_percent $(cpu_percent_over "$2" "$SPAN")"
    echo "${1}_fps $(awk -v n=$(($(frames "$3") - before)) -v s="$SPAN" 'BEGIN { printf "%.1f", n / s }')"
}
# measure NAME: the background on the compositor started last, 4 s for the fire to become
# steady, then over $SPAN s uncovered and as much under a fullscreen window.
measure() {
    local program cover trace=$work/$1.trace
    "${COMPOSITOR_CLIENT[@]}" WAYLAND_DEBUG=1 "$EMBERLET" --root 2>"$trace" &
    program=$!
    STARTED_PIDS+=("$program")
    sleep 4
    running "$program" || die "$1: the program ended: $(grep -v '^\[' "$trace")"
    over "${1}_uncovered" "$program" "$trace"
    start "${COMPOSITOR_CLIENT[@]}" weston-simple-egl -f
    cover=$STARTED
    sleep 2 # fullscreen, and the background's last frames shown
    over "${1}_covered" "$program" "$trace"
    running "$program" || die "$1: the program ended: $(grep -v '^\[' "$trace")"
    kill "$cover" "$program"
    wait_end 5 "$program" || die "$1: the program did not end after SIGTERM"
}

for size in 1024x768 1920x1080; do
    COMPOSITOR_OUTPUT=("${size%x*}" "${size#*x}")
    launch_headless_sway || die "the headless sway did not start"
    measure "sway_$size"
    stop_compositor
done
echo "sway_version $(sway --version | awk '{ print $3 }')"

COMPOSITOR_OUTPUT=(1024 768)
start_xvfb
launch_compositor kwin || die "KWin did not start"
measure kwin_1024x768
echo "kwin_version $(dpkg-query -W -f='${Version}' kwin-wayland)"
