#!/usr/bin/env bash
# One check of the Debian package, which is never installed here:
#   lintian       AppStream's validator on the package's files as lintian runs it, then lintian:
#                 no error and no warning, but the one accepted below with its reason
#   contents      exactly the expected files, owned by root, with Debian's modes
#   dependencies  what it depends on and recommends resolves (apt-get install --simulate)
#   run           the program unpacked with dpkg -x, under Xvfb: help box, OK, a window of
#                 class emberlet, ESC ends it with status 0
# Usage: package_test.sh CHECK DEB VERSION [ARTIFACT_DIR] [EMULATOR]
# EMULATOR (qemu-aarch64) runs the program of a package for another architecture.
set -euo pipefail
check=$1 deb=$2 version=$3 artifacts=${4:-$PWD/artifacts} emulator=${5:-}
[ -f "$deb" ] || { echo "FAIL: no package at $deb (scripts/package.sh builds it)"; exit 1; }

case "$check" in
lintian)
    # lintian 2.122 (Debian 13) warns appstream-metadata-validation-failed when appstreamcli
    # validate-tree fails on the package's files, and names no cause. AppStream 1.0 fails the
    # software centre's entry on url-homepage-missing alone, as the project has no public
    # homepage yet. So that command runs here first, on either release, with that one tag and
    # the others testing/appstream.sh gives reasons for accepted: anything more fails, and
    # lintian's warning, which then can mean only the homepage, is accepted. (An override in the
    # package would not do: Debian 12's lintian 2.116 does not know the tag and calls an
    # override of it an error, alien-tag.)
    root=$(mktemp -d)
    trap 'rm -rf "$root"' EXIT
    dpkg -x "$deb" "$root"
    source "$(dirname "$0")/../../testing/appstream.sh"
    appstream_check validate-tree "$root" ||
        { echo "FAIL: AppStream's validator finds more in the package's files than it may"; exit 1; }
    accepted='^W: emberlet: appstream-metadata-validation-failed( |$)'
    # Infos and pedantic notes stay visible in the log; errors and warnings fail.
    out=$(lintian --info --display-level '>=pedantic' "$deb" 2>&1 | grep -v '^running with root privileges' || true)
    echo "$out"
    if grep -E '^[EW]: ' <<<"$out" | grep -Ev "$accepted"; then
        echo "FAIL: lintian reports errors or warnings"
        exit 1
    fi
    ;;
contents)
    expected=$(
        cat <<'LIST'
drwxr-xr-x ./usr/
drwxr-xr-x ./usr/games/
-rwxr-xr-x ./usr/games/emberlet
drwxr-xr-x ./usr/libexec/
drwxr-xr-x ./usr/libexec/xscreensaver/
lrwxrwxrwx ./usr/libexec/xscreensaver/emberlet
drwxr-xr-x ./usr/share/
drwxr-xr-x ./usr/share/applications/
-rw-r--r-- ./usr/share/applications/org.emberlet.Emberlet.desktop
drwxr-xr-x ./usr/share/doc/
drwxr-xr-x ./usr/share/doc/emberlet/
-rw-r--r-- ./usr/share/doc/emberlet/changelog.gz
-rw-r--r-- ./usr/share/doc/emberlet/copyright
drwxr-xr-x ./usr/share/icons/
drwxr-xr-x ./usr/share/icons/hicolor/
drwxr-xr-x ./usr/share/icons/hicolor/scalable/
drwxr-xr-x ./usr/share/icons/hicolor/scalable/apps/
-rw-r--r-- ./usr/share/icons/hicolor/scalable/apps/emberlet.svg
drwxr-xr-x ./usr/share/man/
drwxr-xr-x ./usr/share/man/man6/
-rw-r--r-- ./usr/share/man/man6/emberlet.6.gz
drwxr-xr-x ./usr/share/metainfo/
-rw-r--r-- ./usr/share/metainfo/org.emberlet.Emberlet.metainfo.xml
drwxr-xr-x ./usr/share/xscreensaver/
drwxr-xr-x ./usr/share/xscreensaver/config/
-rw-r--r-- ./usr/share/xscreensaver/config/emberlet.xml
LIST
    )
    listing=$(dpkg-deb -c "$deb")
    actual=$(awk '{ print $1, $6 }' <<<"$listing" | sort -k2)
    owners=$(awk '{ print $2 }' <<<"$listing" | sort -u)
    if [ "$actual" != "$expected" ]; then
        echo "FAIL: the package's files differ from the expected list (< expected, > package):"
        diff <(echo "$expected") <(echo "$actual") || true
        exit 1
    fi
    [ "$owners" = root/root ] || { echo "FAIL: files not all owned by root/root: $owners"; exit 1; }
    # The control record: the version of project(VERSION), the section, the recommendations.
    field() { dpkg-deb -f "$deb" "$1"; }
    [ "$(field Version)" = "$version" ] || { echo "FAIL: Version $(field Version), expected $version"; exit 1; }
    [ "$(field Section)" = games ] || { echo "FAIL: Section $(field Section), expected games"; exit 1; }
    [ "$(field Recommends)" = "zenity, libdecor-0-plugin-1-cairo" ] ||
        { echo "FAIL: Recommends '$(field Recommends)'"; exit 1; }
    [ "$(field Enhances)" = xscreensaver ] || { echo "FAIL: Enhances '$(field Enhances)'"; exit 1; }
    # The screen saver's module is the program itself.
    link=$(awk '$6 == "./usr/libexec/xscreensaver/emberlet" { print $8 }' <<<"$listing")
    [ "$link" = ../../games/emberlet ] ||
        { echo "FAIL: the module links to '$link', expected ../../games/emberlet"; exit 1; }
    grep -q 'libsdl2-2.0-0' <<<"$(field Depends)" ||
        { echo "FAIL: Depends '$(field Depends)' does not name SDL's library"; exit 1; }
    echo "$listing"
    echo "Depends: $(field Depends)"
    ;;
dependencies)
    # Resolved against this machine's package lists; nothing is installed.
    out=$(apt-get install --simulate -q "$(realpath "$deb")" 2>&1) || {
        echo "$out"
        echo "FAIL: apt-get cannot resolve the package's dependencies"
        exit 1
    }
    echo "$out"
    # (apt names a package of another architecture than this machine's emberlet:ARCH.)
    grep -Eq "^Inst emberlet(:[a-z0-9]+)? \($version" <<<"$out" ||
        { echo "FAIL: the simulation does not install emberlet $version"; exit 1; }
    ;;
run)
    root=$(mktemp -d)
    trap 'rm -rf "$root"' EXIT
    dpkg -x "$deb" "$root"
    (
        if [ -n "$emulator" ]; then
            source "$(dirname "$0")/../../testing/e2e.sh" "$emulator" "$artifacts"
            PROGRAM_ARGS=("$root/usr/games/emberlet")
        else
            source "$(dirname "$0")/../../testing/e2e.sh" "$root/usr/games/emberlet" "$artifacts"
        fi
        start_xvfb
        open_effect_window window
        [ "$(class_of "$window")" = '"emberlet", "emberlet"' ] ||
            fail "window class $(class_of "$window"), expected \"emberlet\", \"emberlet\""
        type_key "$window" Escape
        expect_exit 10 0 "ESC"
    )
    ;;
*)
    echo "usage: package_test.sh lintian|contents|dependencies|run DEB VERSION [ARTIFACT_DIR] [EMULATOR]" >&2
    exit 2
    ;;
esac
echo "PASS"
