#!/usr/bin/env bash
# The installer under Wine: /S installs silently into Program Files with the Start-menu entry
# and the uninstaller's registration (version, publisher, icon), and the screen saver in
# System32; the installed program gives its version on a console and passes the end-to-end run
# (run_test.sh); the uninstaller's /S removes every file, the entry, the screen saver and the
# registration.
# Usage: installer_test.sh WINE_RUN SETUP VERSION VIEW_POINTS SEND_DELETE_WINDOW [ARTIFACT_DIR]
SETUP=$2
VERSION=$3
VIEW_POINTS=$4
SEND_DELETE=$5
source "$(dirname "$0")/e2e_lib.sh" "$1" "$SETUP" "${6:-}"

KEY='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Emberlet'
drive_c=$WINE_DIR/prefix/drive_c
installed=$drive_c/Program\ Files/Emberlet
entry=$drive_c/ProgramData/Microsoft/Windows/Start\ Menu/Programs/Emberlet.lnk

# registry VALUE: the uninstaller registration's value, or "".
registry() {
    DISPLAY='' "$WINE_RUN" reg query "$KEY" /v "$1" 2>/dev/null | tr -d '\r' |
        sed -n "s/^ *$1 *REG_[A-Z_]* *//p"
}

DISPLAY='' "$WINE_RUN" "$SETUP" /S || fail "the silent install ended with status $?"
wine_session_end
for file in emberlet.exe LICENSE.txt README.txt uninstall.exe; do
    [ -f "$installed/$file" ] || fail "the install left no $file in Program Files\\Emberlet"
done
[ -f "$entry" ] || fail "no Start-menu entry"
saver=$drive_c/windows/system32/emberlet.scr
cmp -s "$saver" "$installed/emberlet.exe" || fail "the install left no copy of the program as System32\\emberlet.scr"
[ "$(registry DisplayVersion)" = "$VERSION" ] || fail "registered version \"$(registry DisplayVersion)\""
[ "$(registry Publisher)" = "The Emberlet authors" ] || fail "registered publisher \"$(registry Publisher)\""
[[ $(registry DisplayIcon) == *emberlet.exe* ]] || fail "registered icon \"$(registry DisplayIcon)\""
echo "ok: /S installed $(find "$installed" -mindepth 1 -maxdepth 1 -printf '%f\n' | sort | tr '\n' ' '), the Start-menu entry and the registration"

version=$(DISPLAY='' "$WINE_RUN" "$installed/emberlet.exe" --version | tr -d '\r')
[ "$version" = "emberlet $VERSION" ] || fail "the installed program's --version printed \"$version\""
echo "ok: the installed program prints \"$version\""
bash "$(dirname "$0")/run_test.sh" "$WINE_RUN" "$installed/emberlet.exe" "$VIEW_POINTS" "$SEND_DELETE" \
    "$ARTIFACTS/installed" >"$ARTIFACTS/installed_run.log" 2>&1 ||
    fail "the installed program failed the end-to-end run: $(tail -5 "$ARTIFACTS/installed_run.log")"
echo "ok: the installed program passes the end-to-end run"

# The uninstaller copies itself away and runs from there: its end is that of the Wine session.
DISPLAY='' "$WINE_RUN" "$installed/uninstall.exe" /S || fail "the silent uninstall ended with status $?"
WINEPREFIX=$WINE_DIR/prefix wineserver -w
[ ! -e "$installed" ] || fail "the uninstall left $(find "$installed" -mindepth 1 -maxdepth 1 -printf '%f\n' | sort | tr '\n' ' ')in Program Files\\Emberlet"
[ ! -e "$entry" ] || fail "the uninstall left the Start-menu entry"
[ ! -e "$saver" ] || fail "the uninstall left System32\\emberlet.scr"
! DISPLAY='' "$WINE_RUN" reg query "$KEY" >/dev/null 2>&1 || fail "the uninstall left the registration"
echo "PASS: silent install, the installed program, silent uninstall without a trace"
