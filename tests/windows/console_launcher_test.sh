#!/usr/bin/env bash
# emberlet.com from the zip, typed in cmd as a user types it in the unpacked folder: cmd picks
# emberlet.com for the word `emberlet` and waits for it, so the program's text comes before the
# next prompt and its exit status is the errorlevel; arguments reach emberlet.exe as typed.
# Usage: console_launcher_test.sh WINE_RUN ZIP VERSION [ARTIFACT_DIR]
set -uo pipefail
WINE_RUN=$(realpath "$1")
ZIP=$2
VERSION=$3
ARTIFACTS=${4:-$PWD/artifacts}
mkdir -p "$ARTIFACTS"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

unzip -q "$ZIP" -d "$work" || fail "cannot unpack $ZIP"
folder=$(echo "$work"/*/)
folder=${folder%/}
[ -f "$folder/emberlet.com" ] || fail "no emberlet.com beside emberlet.exe in the zip"
path=$(realpath "$folder")
prompt="Z:${path//\//\\}>"

# typed | status | the program's first line (an extended regex)
table=$(
    cat <<EOT
emberlet --bogus               | 2 | emberlet: unrecognized option '--bogus'
emberlet --version             | 0 | emberlet $VERSION
emberlet --fps "1 2"           | 2 | emberlet: --fps .*'1 2'
emberlet.com --fps=0 --version | 2 | emberlet: --fps .*'0'
EOT
)
failures=0
while IFS='|' read -r typed status first; do
    typed=$(sed 's/ *$//' <<<"$typed")
    status=${status// /}
    first=$(sed 's/^ *//; s/ *$//' <<<"$first")
    # cmd reads the lines from a file, as from a keyboard: a prompt before each.
    printf '%s\r\necho errorlevel %%errorlevel%%\r\nexit\r\n' "$typed" >"$work/typed.txt"
    (cd "$folder" && env -u DISPLAY -u WAYLAND_DISPLAY timeout 60 "$WINE_RUN" cmd \
        <"$work/typed.txt" >"$work/out" 2>&1)
    tr -d '\r' <"$work/out" >"$ARTIFACTS/${typed//[^a-z0-9]/_}.txt"
    out="$ARTIFACTS/${typed//[^a-z0-9]/_}.txt"
    # The program's first line right after the prompt it was typed at; the next prompt gives
    # the errorlevel, and nothing of the program comes after it.
    line_at=$(grep -nxE -- "$(sed 's/[\\.]/\\&/g' <<<"$prompt")$first" "$out" | head -1 | cut -d: -f1)
    level_at=$(grep -nxF -- "${prompt}errorlevel $status" "$out" | head -1 | cut -d: -f1)
    last_at=$(grep -nF -- "$prompt" "$out" | tail -1 | cut -d: -f1)
    if [ -z "$line_at" ] || [ -z "$level_at" ] || [ "$line_at" -ge "$level_at" ] ||
        [ "$(grep -c . <(sed -n "$((level_at + 1)),$((last_at - 1))p" "$out"))" -ne 0 ]; then
        echo "FAIL: \`$typed\` in cmd: expected \"$first\" right after the prompt, then" \
            "errorlevel $status at the next one; cmd showed:"
        cat "$out"
        failures=$((failures + 1))
    else
        echo "ok: \`$typed\` -> \"$(sed -n "${line_at}p" "$out" | cut -c$((${#prompt} + 1))-)\" before the next prompt, errorlevel $status"
    fi
done <<<"$table"
[ "$failures" -eq 0 ] || exit 1
echo PASS
