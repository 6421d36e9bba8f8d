#!/usr/bin/env bash
# The installer under Wine: /S installs silently into Program Files with the Start-menu entry
# and the uninstaller's registration (version, publisher, icon), and the screen saver in
# System32; the installed program gives its version on a console and passes the end-to-end run
# (run_test.sh); the registration's size is that of the files; the uninstaller run by a script
# in the form the README gives (a copy of it in %TEMP%, /S, _?= the folder, waited for) has
# removed every file, the entry, the screen saver and the registration when it returns, and
# leaves nothing in %TEMP%. An upgrade finds the installed copy: installed with /D= into another
# folder, the next /S without it installs there again, and nothing into Program Files.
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
for file in emberlet.exe emberlet.com LICENSE.txt README.txt uninstall.exe; do
    [ -f "$installed/$file" ] || fail "the install left no $file in Program Files\\Emberlet"
done
[ -f "$entry" ] || fail "no Start-menu entry"
saver=$drive_c/windows/system32/emberlet.scr
[ -s "$saver" ] || fail "the install left no System32\\emberlet.scr"
[ "$(registry DisplayVersion)" = "$VERSION" ] || fail "registered version \"$(registry DisplayVersion)\""
[ "$(registry Publisher)" = "The Emberlet authors" ] || fail "registered publisher \"$(registry Publisher)\""
[[ $(registry DisplayIcon) == *emberlet.exe* ]] || fail "registered icon \"$(registry DisplayIcon)\""
# The size Apps shows, in KiB, is that of the folder and the screen saver.
bytes=$(cat "$installed"/* "$saver" | wc -c)
size=$(registry EstimatedSize)
[ -n "$size" ] && [ $((size)) -ge $((bytes / 1024 - 4)) ] && [ $((size)) -le $((bytes / 1024 + 8)) ] ||
    fail "registered size \"$size\", expected about $((bytes / 1024)) KiB"
echo "ok: /S installed $(find "$installed" -mindepth 1 -maxdepth 1 -printf '%f\n' | sort | tr '\n' ' '), the Start-menu entry and the registration"

version=$(DISPLAY='' "$WINE_RUN" "$installed/emberlet.exe" --version | tr -d '\r')
[ "$version" = "emberlet $VERSION" ] || fail "the installed program's --version printed \"$version\""
echo "ok: the installed program prints \"$version\""
bash "$(dirname "$0")/run_test.sh" "$WINE_RUN" "$installed/emberlet.exe" "$VIEW_POINTS" "$SEND_DELETE" \
    "$ARTIFACTS/installed" >"$ARTIFACTS/installed_run.log" 2>&1 ||
    fail "the installed program failed the end-to-end run: $(tail -5 "$ARTIFACTS/installed_run.log")"
echo "ok: the installed program passes the end-to-end run"

# The uninstaller as a script runs it: a copy in %TEMP% that removes the folder named by _?=
# (the Windows path $1) and is waited for, then deleted.
temp=$(DISPLAY='' "$WINE_RUN" cmd /c echo %TEMP% | tr -d '\r')
temp_unix=$(DISPLAY='' "$WINE_RUN" winepath -u "$temp" 2>/dev/null | tr -d '\r')
[ -d "$temp_unix" ] || fail "cannot find %TEMP% ($temp)"
ls -A "$temp_unix" >"$ARTIFACTS/temp_before"
uninstall_as_script() {
    printf '%s\r\n' '@echo off' \
        "copy \"$1\\uninstall.exe\" \"%TEMP%\\emberlet-uninstall.exe\" >nul" \
        "start \"\" /wait \"%TEMP%\\emberlet-uninstall.exe\" /S _?=$1" \
        'set status=%errorlevel%' \
        'del "%TEMP%\emberlet-uninstall.exe"' \
        'exit /b %status%' >"$ARTIFACTS/uninstall.bat"
    DISPLAY='' "$WINE_RUN" cmd /c "$(wine_path "$ARTIFACTS/uninstall.bat")" ||
        fail "the silent uninstall of $1 ended with status $?"
}
uninstall_as_script 'C:\Program Files\Emberlet'
# No waiting for the Wine session here: all is gone when the script's uninstall returns.
[ ! -e "$installed" ] || fail "the uninstall left $(find "$installed" -mindepth 1 -maxdepth 1 -printf '%f\n' | sort | tr '\n' ' ')in Program Files\\Emberlet"
[ ! -e "$entry" ] || fail "the uninstall left the Start-menu entry"
[ ! -e "$saver" ] || fail "the uninstall left System32\\emberlet.scr"
! DISPLAY='' "$WINE_RUN" reg query "$KEY" >/dev/null 2>&1 || fail "the uninstall left the registration"
left=$(comm -13 "$ARTIFACTS/temp_before" <(ls -A "$temp_unix"))
[ -z "$left" ] || fail "the uninstall left in %TEMP%: $left"
echo "ok: the silent uninstall left no trace"

# An upgrade: installed into another folder, then /S again without /D=. /D= is the setup's
# last word, its path unquoted, as a command prompt gives it (a script, not Wine's quoting).
elsewhere='C:\Games\Ember Fire'
elsewhere_unix=$drive_c/Games/Ember\ Fire
run_setup() {
    printf '%s\r\n' '@echo off' "\"$(wine_path "$SETUP")\" /S $*" >"$ARTIFACTS/setup.bat"
    DISPLAY='' "$WINE_RUN" cmd /c "$(wine_path "$ARTIFACTS/setup.bat")" || fail "setup.exe /S $* ended with status $?"
    wine_session_end
}
run_setup "/D=$elsewhere"
[ -f "$elsewhere_unix/emberlet.exe" ] || fail "/D=$elsewhere installed no emberlet.exe there"
[ "$(registry InstallLocation)" = "$elsewhere" ] ||
    fail "/D=$elsewhere registered the folder \"$(registry InstallLocation)\""
rm "$elsewhere_unix/README.txt" # the upgrade puts it back where it installs
run_setup
[ -f "$elsewhere_unix/README.txt" ] || fail "the upgrade did not install into $elsewhere"
[ ! -e "$installed" ] ||
    fail "the upgrade installed into Program Files\\Emberlet: $(find "$installed" -mindepth 1 -maxdepth 1 -printf '%f\n' | sort | tr '\n' ' ')"
[ "$(registry InstallLocation)" = "$elsewhere" ] ||
    fail "after the upgrade the registration names \"$(registry InstallLocation)\""
echo "ok: installed into $elsewhere, the upgrade went there too"
uninstall_as_script "$elsewhere"
[ ! -e "$elsewhere_unix" ] || fail "the uninstall left $elsewhere"
! DISPLAY='' "$WINE_RUN" reg query "$KEY" >/dev/null 2>&1 || fail "the uninstall left the registration"
echo "PASS: silent install, the installed program, silent uninstall without a trace, an upgrade where the program is"
