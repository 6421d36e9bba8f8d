#!/usr/bin/env bash
# The screen saver's arguments that Windows never gives, without a display: each ends before any
# window with its status and one line on standard error naming the value as given; a handle
# too large for a window handle is such a value. A handle that fits but names no window is a
# failed start, with the value in its line.
# Usage: screensaver_arguments_test.sh WINE_RUN SCR
set -uo pipefail
WINE_RUN=$1
SCR=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# arguments | status | the one line on standard error
table=$(
    cat <<'EOT'
/p 18446744073709551617  | 2 | emberlet: /p takes a window handle, not '18446744073709551617'
/p:18446744073709551616  | 2 | emberlet: /p takes a window handle, not '18446744073709551616'
/p 99999999999999999999999 | 2 | emberlet: /p takes a window handle, not '99999999999999999999999'
/c 18446744073709551617  | 2 | emberlet: /c takes a window handle, not '18446744073709551617'
/c:-1                    | 2 | emberlet: /c takes a window handle, not '-1'
/p 0x10                  | 2 | emberlet: /p takes a window handle, not '0x10'
/p:                      | 2 | emberlet: /p takes a window handle, not ''
/p                       | 2 | emberlet: a screen saver takes /s, /p HWND or /c, not "/p"
/s 5                     | 2 | emberlet: a screen saver takes /s, /p HWND or /c, not "/s"
/p 99999999              | 1 | emberlet: Failed to find the window to draw into (/p 99999999).
EOT
)
failures=0
while IFS='|' read -r args status line; do
    args=$(sed 's/ *$//' <<<"$args")
    status=${status// /}
    line=$(sed 's/^ *//; s/ *$//' <<<"$line")
    read -r -a argv <<<"$args"
    actual=0
    env -u DISPLAY -u WAYLAND_DISPLAY timeout 30 "$WINE_RUN" "$SCR" "${argv[@]}" >"$work/out" \
        2>"$work/err" || actual=$?
    err=$(tr -d '\r' <"$work/err")
    if [ "$actual" != "$status" ] || [ "$err" != "$line" ] || [ -s "$work/out" ]; then
        echo "FAIL: emberlet.scr $args: expected status $status and \"$line\"; got status $actual,"
        echo "  stderr: $err"
        echo "  stdout: $(head -3 "$work/out")"
        failures=$((failures + 1))
    else
        echo "ok: emberlet.scr $args -> $actual: $err"
    fi
done <<<"$table"
[ "$failures" -eq 0 ] || { echo "$failures row(s) failed"; exit 1; }
echo PASS
