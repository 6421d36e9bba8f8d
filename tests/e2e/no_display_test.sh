#!/usr/bin/env bash
# Without a display the program prints one line on standard error, naming the displays it
# tried, and exits with status 1: whether SDL is left to choose a driver or is told to use X11,
# and whether DISPLAY and WAYLAND_DISPLAY are unset or name displays that do not exist. What
# the libraries say on the way reaches standard error too.
# Usage: no_display_test.sh PROGRAM
set -euo pipefail
PROGRAM=$1
export DBUS_SESSION_BUS_ADDRESS=disabled:
runtime=$(mktemp -d)
out=$(mktemp)
err=$(mktemp)
trap 'rm -rf "$runtime" "$out" "$err"' EXIT

# driver, DISPLAY, WAYLAND_DISPLAY ("-": unset), then what the line must name.
cases=(
    "- - - DISPLAY not set|WAYLAND_DISPLAY not set, so wayland-0 was tried"
    "x11 - - DISPLAY not set"
    "- :4242 nosuch-display DISPLAY=:4242|WAYLAND_DISPLAY=nosuch-display"
    "x11 :4242 - DISPLAY=:4242"
)
for row in "${cases[@]}"; do
    read -r driver display wayland names <<<"$row"
    settings=()
    [ "$driver" = - ] || settings+=("SDL_VIDEODRIVER=$driver")
    [ "$display" = - ] || settings+=("DISPLAY=$display")
    [ "$wayland" = - ] || settings+=("WAYLAND_DISPLAY=$wayland")
    what="${settings[*]:-nothing set}"
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR="$runtime" \
        "${settings[@]}" timeout 20 "$PROGRAM" >"$out" 2>"$err" || status=$?
    if [ "$status" -ne 1 ]; then
        echo "FAIL ($what): exit status $status, expected 1"; cat "$err"; exit 1
    fi
    if [ "$(wc -l <"$err")" -ne 1 ] || ! grep -qE '^emberlet: cannot open a display: .+' "$err"; then
        echo "FAIL ($what): expected one line \"emberlet: cannot open a display: ...\", got:"
        cat "$err"; exit 1
    fi
    IFS='|' read -r -a wanted <<<"$names"
    for name in "${wanted[@]}"; do
        grep -qF "($name" "$err" || grep -qF "; $name" "$err" ||
            { echo "FAIL ($what): the line does not name \"$name\":"; cat "$err"; exit 1; }
    done
    if [ -s "$out" ]; then
        echo "FAIL ($what): unexpected standard output:"; cat "$out"; exit 1
    fi
    echo "$what: $(cat "$err")"
done

# The libraries' own complaints are not held back (without XDG_RUNTIME_DIR the Wayland library
# says so while SDL looks for a display), and the program's line comes last; with
# XDG_RUNTIME_DIR unset or naming no folder that line names it as what is wrong.
for runtime_dir in - /nonexistent/run; do
    what="XDG_RUNTIME_DIR ${runtime_dir/#-/unset}"
    settings=()
    [ "$runtime_dir" = - ] || settings+=("XDG_RUNTIME_DIR=$runtime_dir")
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR "${settings[@]}" \
        timeout 20 "$PROGRAM" >"$out" 2>"$err" || status=$?
    [ "$status" -eq 1 ] || { echo "FAIL ($what): exit status $status, expected 1"; exit 1; }
    { [ "$runtime_dir" != - ] || grep -q '^error: XDG_RUNTIME_DIR' "$err"; } &&
        tail -n1 "$err" | grep -q '^emberlet: cannot open a display: .*XDG_RUNTIME_DIR' || {
        echo "FAIL ($what): expected the Wayland library's complaint (if unset), then the line naming XDG_RUNTIME_DIR:"
        cat "$err"; exit 1
    }
    echo "$what: $(head -n1 "$err") ... $(tail -n1 "$err")"
done
echo "PASS"
