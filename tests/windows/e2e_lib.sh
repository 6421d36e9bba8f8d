# Shared steps of the end-to-end tests of the Windows program under Wine, on top of the Linux
# tests' (tests/e2e/lib.sh): the program started through the build's Wine runner, its windows
# found by title, keys typed after activating the window (under Openbox, keys sent to a
# window that is not active are lost), and Wine's session ended with the test.
# Usage: source e2e_lib.sh WINE_RUN EXE|ZIP ARTIFACT_DIR; WINE_DIR is the runner's Wine folder.
# Given the zip, the tests run the program it holds, unpacked as a user would.
WINE_RUN=$1
EXE=$2
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/lib.sh" "$WINE_RUN" "$3"
if [[ $EXE == *.zip ]]; then
    rm -rf "$ARTIFACTS/from_zip"
    unzip -q "$EXE" -d "$ARTIFACTS/from_zip" || fail "cannot unpack $EXE"
    EXE=$(echo "$ARTIFACTS"/from_zip/*/emberlet.exe)
    [ -f "$EXE" ] || fail "no emberlet.exe in the zip"
    echo "the program from the zip: $EXE"
fi
WINE_DIR=$(sed -n "s/^exec bash '[^']*' '\([^']*\)'.*/\1/p" "$WINE_RUN")
[ -n "$WINE_DIR" ] || fail "cannot read the Wine folder from $WINE_RUN"

# wine_session_end: ends every process of this prefix's Wine session, and the session itself.
wine_session_end() {
    WINEPREFIX=$WINE_DIR/prefix wineserver -k 2>/dev/null || true
    WINEPREFIX=$WINE_DIR/prefix wineserver -w 2>/dev/null || true
}
# The prefix is made before the first display opens, and no earlier session of it (bound to
# another display) is left.
"$WINE_RUN" || fail "the Wine prefix could not be made"
wine_session_end
trap 'cleanup; wine_session_end' EXIT

# The Windows path of a file here: Wine's drive Z: is the root folder.
wine_path() {
    local path
    path=$(realpath "$1")
    echo "Z:${path//\//\\}"
}

# Starts the Windows program with settings and arguments as start_program takes them.
start_exe() {
    local settings=()
    while [ $# -gt 0 ] && [[ $1 == [A-Za-z_]*=* ]]; do
        settings+=("$1")
        shift
    done
    start_program ${settings[@]+"${settings[@]}"} "$EXE" "$@"
}

# Activates window $1 and types key $2 into it.
press() {
    xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowactivate "$1"
    xdotool key "$2"
}

# The program's window once it shows its frame-rate title, within $1 seconds; prints its id.
wait_fire_window() {
    wait_window "Emberlet - [0-9.e+]+ fps" "$1"
}

# Client size of window $1 as WIDTHxHEIGHT.
client_size() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
    echo "${WIDTH}x$HEIGHT"
}

# Waits up to $3 seconds until window $1 has the client size $2 (WIDTHxHEIGHT); false if not.
wait_size() {
    local tries=$(($3 * 20))
    for _ in $(seq "$tries"); do
        [ "$(client_size "$1")" = "$2" ] && return 0
        sleep 0.05
    done
    return 1
}

# Waits up to $3 seconds until window $1 no longer has the client size $2; false if it keeps it.
wait_size_change() {
    local tries=$(($3 * 20))
    for _ in $(seq "$tries"); do
        [ "$(client_size "$1")" != "$2" ] && return 0
        sleep 0.05
    done
    return 1
}

# Starts the program, answers OK on its help box, waits for the fire; the window's id goes to
# the variable named $1, the rest are start_exe's arguments.
open_fire() {
    local box id
    start_exe "${@:2}"
    box=$(wait_window "Emberlet" 20) || fail "no help box within 20 s"
    press "$box" Return
    id=$(wait_fire_window 10) || fail "no window with a frame-rate title within 10 s of OK"
    printf -v "$1" %s "$id"
}
