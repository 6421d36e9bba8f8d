# Wine's own steps for the end-to-end tests of the Windows program, on top of the shared library
# (testing/e2e.sh): the program started through the build's Wine runner, its frame-rate window,
# Windows paths, and Wine's session ended with the test. Keys go to a window after the window
# manager activated it (under Openbox, keys sent to a window that is not active are lost), and
# the pointer stays where the test put it (a screen saver ends when it moves).
# Usage: source e2e_lib.sh WINE_RUN EXE|ZIP ARTIFACT_DIR; WINE_RUN and WINE_DIR are then the
# test's own runner and Wine folder.
# Given the zip, the tests run the program it holds, unpacked as a user would.
WINE_RUN=$1
EXE=$2
source "$(dirname "${BASH_SOURCE[0]}")/../../testing/e2e.sh" "$WINE_RUN" "$3"
FOCUS_BY=activate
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

# The test runs in a copy of the build's prefix, made once by the runner: a Wine session keeps
# the display it started on, so each test has its own session and the tests run side by side.
# A test run from another (the installer's end-to-end run of what it installed) keeps the copy
# it was given.
if [ ! -f "$WINE_DIR/copy" ]; then
    "$WINE_RUN" || fail "the Wine prefix could not be made"
    own_wine=$ARTIFACTS/wine
    rm -rf "$own_wine"
    mkdir -p "$own_wine"
    cp -a "$WINE_DIR/prefix" "$own_wine/prefix" || fail "cannot copy the Wine prefix"
    touch "$own_wine/ready" "$own_wine/copy"
    sed "s|'$WINE_DIR'|'$own_wine'|" "$WINE_RUN" >"$ARTIFACTS/wine-run"
    chmod +x "$ARTIFACTS/wine-run"
    WINE_RUN=$ARTIFACTS/wine-run PROGRAM=$ARTIFACTS/wine-run WINE_DIR=$own_wine
    trap 'cleanup; wine_session_end; rm -rf "$own_wine"' EXIT
    # Its server lasts until the test ends the session, not only while a program runs.
    WINEPREFIX=$own_wine/prefix wineserver -p || fail "the copy's Wine server did not start"
else
    # No earlier session of the copy (bound to another display) is left.
    wine_session_end
    trap 'cleanup; wine_session_end' EXIT
fi

# The Windows path of a file here: Wine's drive Z: is the root folder.
wine_path() {
    local path
    path=$(realpath "$1")
    echo "Z:${path//\//\\}"
}

# Starts the Windows program with settings and arguments as start_program takes them.
start_exe() {
    local PROGRAM_ARGS=("$EXE")
    start_program "$@"
}

# The program's window once it shows its frame-rate title, within $1 seconds; prints its id.
wait_fire_window() {
    wait_window "Emberlet - [0-9.e+]+ fps" "$1"
}

# Waits up to $3 seconds until window $1 has the client size $2 (WIDTHxHEIGHT); false if not.
wait_size() {
    wait_until "$3" has_size "$1" "$2"
}
has_size() {
    [ "$(client_size "$1")" = "$2" ]
}

# Waits up to $3 seconds until window $1 no longer has the client size $2; false if it keeps it.
wait_size_change() {
    wait_until "$3" not has_size "$1" "$2"
}

# open_effect_window (testing/e2e.sh) starts the Windows program, and Wine takes longer; its
# window is the one with the frame-rate title.
START_PROGRAM=start_exe
START_SECONDS=20
wait_effect_window() {
    wait_fire_window "$1"
}
