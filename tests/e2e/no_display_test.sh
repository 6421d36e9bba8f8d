#!/usr/bin/env bash
# Without a display the program prints one line on standard error, naming the displays it
# tried, and exits with status 1: whether SDL is left to choose a driver or is told to use X11,
# and whether DISPLAY and WAYLAND_DISPLAY are unset or name displays that do not exist; and so
# does --root, on X11 and where it draws the desktop's background on Wayland (a Wayland display
# named, with or without an X display beside it, or none of either, or the Wayland driver asked
# for). The line is all there is on standard error: what the libraries say on the way is left
# out. An X server that refuses the client (started with a cookie, the client given another or
# none) gives the same one line, with the server's reason and the display, in the program and
# in the module, and the X library's own line for the reason not at all.
# Usage: no_display_test.sh PROGRAM
set -euo pipefail
trap 'echo "FAIL: line $LINENO: \"$BASH_COMMAND\" ended with status $?"' ERR
PROGRAM=$1
export DBUS_SESSION_BUS_ADDRESS=disabled:
runtime=$(mktemp -d)
out=$(mktemp)
err=$(mktemp)
source "$(dirname "$0")/../../testing/display.sh"
trap 'stop_xvfb; rm -rf "$runtime" "$out" "$err"' EXIT

# the option, driver, DISPLAY, WAYLAND_DISPLAY ("-": none, unset), then what the line must name
# (or begin with: which system was tried).
cases=(
    "- - - - DISPLAY not set|WAYLAND_DISPLAY not set, so wayland-0 was tried"
    "- x11 - - DISPLAY not set"
    "- - :4242 nosuch-display DISPLAY=:4242|WAYLAND_DISPLAY=nosuch-display"
    "- x11 :4242 - DISPLAY=:4242"
    "--root - - - DISPLAY not set|WAYLAND_DISPLAY not set, so wayland-0 was tried"
    "--root - - nosuch-display WAYLAND_DISPLAY=nosuch-display"
    "--root - :4242 - x11 not available (DISPLAY=:4242"
    "--root - :4242 nosuch-display wayland not available (DISPLAY=:4242; WAYLAND_DISPLAY=nosuch-display"
    "--root x11 :4242 nosuch-display x11 not available (DISPLAY=:4242"
    "--root wayland :4242 nosuch-display DISPLAY=:4242|WAYLAND_DISPLAY=nosuch-display"
)
for row in "${cases[@]}"; do
    read -r option driver display wayland names <<<"$row"
    args=()
    [ "$option" = - ] || args+=("$option")
    settings=()
    [ "$driver" = - ] || settings+=("SDL_VIDEODRIVER=$driver")
    [ "$display" = - ] || settings+=("DISPLAY=$display")
    [ "$wayland" = - ] || settings+=("WAYLAND_DISPLAY=$wayland")
    what="${settings[*]:-nothing set}${args[*]:+, ${args[*]}}"
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR="$runtime" \
        "${settings[@]}" timeout 20 "$PROGRAM" "${args[@]}" >"$out" 2>"$err" || status=$?
    if [ "$status" -ne 1 ]; then
        echo "FAIL ($what): exit status $status, expected 1"; cat "$err"; exit 1
    fi
    if [ "$(wc -l <"$err")" -ne 1 ] || ! grep -qE '^emberlet: cannot open a display: .+' "$err"; then
        echo "FAIL ($what): expected one line \"emberlet: cannot open a display: ...\", got:"
        cat "$err"; exit 1
    fi
    IFS='|' read -r -a wanted <<<"$names"
    for name in "${wanted[@]}"; do
        grep -qF "($name" "$err" || grep -qF "; $name" "$err" || grep -qF ": $name" "$err" ||
            { echo "FAIL ($what): the line does not name \"$name\":"; cat "$err"; exit 1; }
    done
    if [ -s "$out" ]; then
        echo "FAIL ($what): unexpected standard output:"; cat "$out"; exit 1
    fi
    echo "$what: $(cat "$err")"
done

# With XDG_RUNTIME_DIR unset or naming no folder, the one line names it as what is wrong, and
# nothing comes before it (the Wayland library would say so too, twice, while SDL looks for a
# display).
for row in "- -" "- /nonexistent/run" "--root -" "--root /nonexistent/run"; do
    read -r option runtime_dir <<<"$row"
    args=()
    [ "$option" = - ] || args+=("$option")
    what="XDG_RUNTIME_DIR ${runtime_dir/#-/unset}${args[*]:+, ${args[*]}}"
    settings=()
    [ "$runtime_dir" = - ] || settings+=("XDG_RUNTIME_DIR=$runtime_dir")
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR "${settings[@]}" \
        timeout 20 "$PROGRAM" "${args[@]}" >"$out" 2>"$err" || status=$?
    [ "$status" -eq 1 ] || { echo "FAIL ($what): exit status $status, expected 1"; exit 1; }
    [ "$(wc -l <"$err")" -eq 1 ] && grep -q '^emberlet: cannot open a display: .*XDG_RUNTIME_DIR' "$err" || {
        echo "FAIL ($what): expected one line \"emberlet: cannot open a display: ...\" naming XDG_RUNTIME_DIR, got:"
        cat "$err"; exit 1
    }
    echo "$what: $(cat "$err")"
done

# An X server that refuses the client: its cookie in a file of its own, the client's another
# (or none, with XAUTHORITY unset and a home without one).
# (The server takes every cookie of its file, whatever display it names.)
xauth -q -f "$runtime/server.auth" add :0 . "$(mcookie)" 2>/dev/null
launch_xvfb -auth "$runtime/server.auth" || { echo "FAIL: Xvfb did not start"; exit 1; }
xauth -q -f "$runtime/client.auth" add "$DISPLAY" . "$(mcookie)" 2>/dev/null
mkdir "$runtime/home"
# authority | arguments ("-": none) | the server's reason
refusals=(
    "$runtime/client.auth|-|Invalid MIT-MAGIC-COOKIE-1 key"
    "$runtime/client.auth|--root|Invalid MIT-MAGIC-COOKIE-1 key"
    "-|-|Authorization required, but no authorization protocol specified"
)
for row in "${refusals[@]}"; do
    IFS='|' read -r authority arguments reason <<<"$row"
    settings=(HOME="$runtime/home")
    [ "$authority" = - ] || settings+=(XAUTHORITY="$authority")
    args=()
    [ "$arguments" = - ] || args+=("$arguments")
    what="${settings[*]} ${args[*]}"
    status=0
    env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR -u XAUTHORITY "${settings[@]}" \
        timeout 20 "$PROGRAM" ${args[@]+"${args[@]}"} >"$out" 2>"$err" || status=$?
    [ "$status" -eq 1 ] || { echo "FAIL ($what): exit status $status, expected 1"; cat "$err"; exit 1; }
    [ "$(wc -l <"$err")" -eq 1 ] &&
        grep -qF "emberlet: cannot open a display: the X server refused the connection: $reason (DISPLAY=$DISPLAY, " "$err" || {
        echo "FAIL ($what): expected one line naming the refusal, \"$reason\" and DISPLAY=$DISPLAY, got:"
        cat "$err"; exit 1
    }
    echo "$what: $(cat "$err")"
done
echo "PASS"
