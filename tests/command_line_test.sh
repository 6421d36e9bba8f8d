#!/usr/bin/env bash
# The whole program's command line without a display: for each row of arguments that gets past
# the command-line reader (whose own rows are command_line_test.cpp's), the exit status and what
# each stream shows; and --help into a full device.
# Usage: command_line_test.sh PROGRAM VERSION [EMULATOR]
# With EMULATOR (Wine's runner for the Windows program) the program runs under it, started as
# from a console; the rows that need a display are left out, --help and /? are added, and the
# Windows line ends are read as line ends.
set -uo pipefail
program=${1:?usage: command_line_test.sh PROGRAM VERSION [EMULATOR]}
version=${2:?usage: command_line_test.sh PROGRAM VERSION [EMULATOR]}
emulator=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The command that runs the program, under the emulator if there is one.
run=("$program")
[ -z "$emulator" ] || run=("$emulator" "$program")
# unix_ends FILE: CR LF line ends become LF.
unix_ends() {
    [ -n "$emulator" ] && sed -i 's/\r$//' "$1"
    return 0
}

# The usage that --help prints; a mistake prints one line and then this same text on stderr.
env -u DISPLAY -u WAYLAND_DISPLAY LC_ALL=C "${run[@]}" --help >"$work/usage" 2>/dev/null
unix_ends "$work/usage"
grep -q '^Usage: emberlet \[OPTION\]\.\.\.$' "$work/usage" || { echo "FAIL: --help printed:"; cat "$work/usage"; exit 1; }

usage=$(cat "$work/usage")
failures=0
# Windows' usage speaks of nothing that only X11 has.
if [ -n "$emulator" ] && grep -Eiw 'X11|X window|root|window-id|XSCREENSAVER_WINDOW|SIGTERM|SIGHUP|display' "$work/usage"; then
    echo "FAIL: the Windows usage names X11's words (above)"
    failures=$((failures + 1))
fi
no_display='emberlet: cannot open a display: .+'
# arguments | status | stdout | stderr; leading NAME=VALUE words are put in the environment.
# A stream's cell is "usage" (exactly the usage),
# "line: TEXT" (TEXT, then the usage), "re: REGEX" (one line matching it), or "" (nothing).
table=$(
    cat <<EOT
--version                 | 0 | re: emberlet $version  |
--bogus                   | 2 |                        | line: emberlet: unrecognized option '--bogus'
                          | 1 |                        | re: $no_display
--fullscreen              | 1 |                        | re: $no_display
--full                    | 1 |                        | re: $no_display
--                        | 1 |                        | re: $no_display
--fps=1                   | 1 |                        | re: $no_display
--fps 1000                | 1 |                        | re: $no_display
--window-id=0x1fffffff    | 1 |                        | re: $no_display
--window-id 4194310       | 1 |                        | re: $no_display
--root                    | 1 |                        | re: $no_display
XSCREENSAVER_WINDOW=0x400006 | 1 |                     | re: $no_display
XSCREENSAVER_WINDOW=0x400006 --root | 1 |              | re: $no_display
XSCREENSAVER_WINDOW=screen --window-id 7 | 1 |         | re: $no_display
EOT
)
# On Windows the X11 options and XSCREENSAVER_WINDOW are wrong before any window is made.
windows_rows=$(
    cat <<EOT
--help                    | 0 | usage                  |
/?                        | 0 | usage                  |
--root                    | 2 |                        | line: emberlet: unrecognized option '--root'
--window-id=0x1fffffff    | 2 |                        | line: emberlet: unrecognized option '--window-id=0x1fffffff'
--window-id 4194310       | 2 |                        | line: emberlet: unrecognized option '--window-id'
--fullscreen --root       | 2 |                        | line: emberlet: unrecognized option '--root'
XSCREENSAVER_WINDOW=0x400006 | 2 |                     | line: emberlet: XSCREENSAVER_WINDOW names an X window, which this program cannot draw into on Windows
XSCREENSAVER_WINDOW=0x400006 --fps 30 | 2 |            | line: emberlet: XSCREENSAVER_WINDOW names an X window, which this program cannot draw into on Windows
EOT
)
if [ -n "$emulator" ]; then
    table=$(grep -v '| 1 |' <<<"$table")$'\n'"$windows_rows"
fi

# matches FILE CELL: whether the stream's text is what the cell asks for.
matches() {
    local text
    text=$(cat "$1")
    case "$2" in
    "") [ ! -s "$1" ] ;;
    usage) [ "$text" = "$usage" ] ;;
    "line: "*) [ "$text" = "${2#line: }"$'\n'"$usage" ] ;;
    "re: "*) [ "$(wc -l <"$1")" -eq 1 ] && grep -Eqx "${2#re: }" "$1" ;;
    esac
}
while IFS='|' read -r args status out err; do
    read -r -a argv <<<"$args"
    environment=()
    while [ ${#argv[@]} -gt 0 ] && [[ ${argv[0]} == [A-Z_]*=* ]]; do
        environment+=("${argv[0]}")
        argv=("${argv[@]:1}")
    done
    status=${status// /}
    out=$(sed 's/^ *//; s/ *$//' <<<"$out")
    err=$(sed 's/^ *//; s/ *$//' <<<"$err")
    actual=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XSCREENSAVER_WINDOW \
        XDG_RUNTIME_DIR="$work" LC_ALL=C ${environment[@]+"${environment[@]}"} \
        timeout 20 "${run[@]}" ${argv[@]+"${argv[@]}"} >"$work/out" 2>"$work/err" || actual=$?
    unix_ends "$work/out"
    unix_ends "$work/err"
    row="emberlet ${args%"${args##*[! ]}"}"
    if [ "$actual" != "$status" ] || ! matches "$work/out" "$out" || ! matches "$work/err" "$err"; then
        echo "FAIL: $row: expected status $status, stdout [$out], stderr [$err]; got status $actual,"
        echo "  stdout: $(head -3 "$work/out")"
        echo "  stderr: $(head -3 "$work/err")"
        failures=$((failures + 1))
    else
        echo "ok: $row -> $actual"
    fi
done <<<"$table"

# Text that cannot reach standard output is a failure, not a success.
actual=0
env -u DISPLAY -u WAYLAND_DISPLAY LC_ALL=C "${run[@]}" --help >/dev/full 2>"$work/err" || actual=$?
unix_ends "$work/err"
if [ "$actual" -ne 1 ] || ! grep -qx 'emberlet: cannot write to standard output: .*' "$work/err"; then
    echo "FAIL: emberlet --help >/dev/full: expected status 1 and one line, got $actual: $(cat "$work/err")"
    failures=$((failures + 1))
else
    echo "ok: emberlet --help >/dev/full -> 1: $(cat "$work/err")"
fi

# A reader that has gone (`emberlet --help | (exec 0<&-; sleep 0.2)`): the write fails as into a
# full device, status 1 and the line, not an end by SIGPIPE (141). The program starts once the
# reader has closed its end.
if [ -z "$emulator" ]; then
    for option in --help --version; do
        { sleep 0.1; env -u DISPLAY -u WAYLAND_DISPLAY LC_ALL=C "$program" "$option" 2>"$work/err"; } |
            (exec 0<&-; sleep 0.3)
        actual=${PIPESTATUS[0]}
        if [ "$actual" -ne 1 ] || ! grep -qx 'emberlet: cannot write to standard output: Broken pipe' "$work/err"; then
            echo "FAIL: emberlet $option into a closed pipe: expected status 1 and the line, got $actual: $(cat "$work/err")"
            failures=$((failures + 1))
        else
            echo "ok: emberlet $option into a closed pipe -> 1: $(cat "$work/err")"
        fi
    done
fi

[ $failures -eq 0 ] || { echo "$failures row(s) failed"; exit 1; }
echo "PASS"
