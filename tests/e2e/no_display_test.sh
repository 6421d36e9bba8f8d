#!/usr/bin/env bash
# Without a display the program prints one line on standard error and exits with status 1,
# whether SDL is left to choose a driver or is told to use X11. Usage: no_display_test.sh PROGRAM
set -euo pipefail
PROGRAM=$1
runtime=$(mktemp -d)
out=$(mktemp)
err=$(mktemp)
trap 'rm -rf "$runtime" "$out" "$err"' EXIT

for driver in "" x11; do
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR="$runtime" \
        ${driver:+SDL_VIDEODRIVER=$driver} timeout 20 "$PROGRAM" >"$out" 2>"$err" || status=$?
    what="SDL_VIDEODRIVER=${driver:-(unset)}"
    if [ "$status" -ne 1 ]; then
        echo "FAIL ($what): exit status $status, expected 1"; cat "$err"; exit 1
    fi
    if [ "$(wc -l <"$err")" -ne 1 ] || ! grep -qE '^emberlet: cannot open a display: .+' "$err"; then
        echo "FAIL ($what): expected one line \"emberlet: cannot open a display: ...\", got:"
        cat "$err"; exit 1
    fi
    if [ -s "$out" ]; then
        echo "FAIL ($what): unexpected standard output:"; cat "$out"; exit 1
    fi
    echo "$what: $(cat "$err")"
done
echo "PASS"
