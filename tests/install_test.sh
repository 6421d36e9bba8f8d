#!/usr/bin/env bash
# Installs a built tree into a temporary prefix and checks what a desktop user gets: the program,
# a valid desktop entry whose icon and window class match, a valid software-centre entry for it,
# a manual page that renders cleanly and says what --help says, and one version everywhere.
# Usage: install_test.sh BUILD_DIR VERSION [EMULATOR]
# EMULATOR (qemu-aarch64) runs the program of a cross build.
set -uo pipefail

build=${1:?usage: install_test.sh BUILD_DIR VERSION [EMULATOR]}
version=${2:?usage: install_test.sh BUILD_DIR VERSION [EMULATOR]}
emulator=${3:-}
work=$(mktemp -d)
prefix=$work/prefix
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

if ! cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
    cat "$work/install.log"
    echo "FAIL: cmake --install into $prefix did not succeed"
    exit 1
fi

# The installed files, where the GNU layout, the icon theme and AppStream put them.
id=org.emberlet.Emberlet
bin=$prefix/bin/emberlet
entry=$prefix/share/applications/$id.desktop
metainfo=$prefix/share/metainfo/$id.metainfo.xml
icon=$prefix/share/icons/hicolor/scalable/apps/emberlet.svg
page=$prefix/share/man/man6/emberlet.6.gz
docs=$prefix/share/doc/emberlet
[ -x "$bin" ] || fail "expected an executable program at bin/emberlet"
run=("$bin")
[ -z "$emulator" ] || run=("$emulator" "$bin")
for f in "$entry" "$metainfo" "$icon" "$page" "$docs/copyright" "$docs/changelog.gz"; do
    [ -s "$f" ] || fail "expected ${f#"$prefix"/} to be installed and not empty"
done
installed=$(find "$prefix" -type f | sort)
[ "$(wc -l <<<"$installed")" -eq 8 ] || fail "expected exactly 8 files installed, got: $installed"

# The screen saver's module is a link to the program, beside its settings in xscreensaver's form.
module=$prefix/libexec/xscreensaver/emberlet
[ -L "$module" ] && [ "$(realpath "$module")" = "$(realpath "$bin")" ] ||
    fail "expected libexec/xscreensaver/emberlet to be a link to the program"
saver_config=$prefix/share/xscreensaver/config/emberlet.xml
grep -q '<screensaver name="emberlet" _label="Emberlet" gl="yes">' "$saver_config" 2>/dev/null ||
    fail "expected share/xscreensaver/config/emberlet.xml to describe the GL module emberlet"
grep -q '<command arg="--root"/>' "$saver_config" 2>/dev/null ||
    fail "expected the module's settings to start it with --root"

# One version: the program's, CMake's, the changelog's latest entry.
[ "$("${run[@]}" --version 2>&1)" = "emberlet $version" ] ||
    fail "expected 'emberlet $version' from --version, got: $("${run[@]}" --version 2>&1)"
if [ -f "$docs/changelog.gz" ]; then
    latest=$(zcat "$docs/changelog.gz" | head -1)
    [[ "$latest" == "emberlet ($version) "* ]] ||
        fail "expected the changelog to open with emberlet ($version), got: $latest"
fi

# The desktop entry: valid with no warnings or hints, and its keys agree with what is installed.
if [ -f "$entry" ]; then
    out=$(desktop-file-validate "$entry" 2>&1)
    rc=$?
    [ $rc -eq 0 ] && [ -z "$out" ] || fail "desktop-file-validate should pass silently, got (rc $rc): $out"
    key() { sed -n "s/^$1=//p" "$entry"; }
    [ "$(key Name)" = Emberlet ] || fail "expected Name=Emberlet, got '$(key Name)'"
    [ "$(key Terminal)" = false ] || fail "expected Terminal=false, got '$(key Terminal)'"
    [ -n "$(key Comment)" ] || fail "expected a Comment"
    exec_cmd=$(key Exec)
    [ -x "$prefix/bin/${exec_cmd%% *}" ] || fail "Exec=$exec_cmd does not name the installed program"
    icon_name=$(key Icon)
    [ -f "$prefix/share/icons/hicolor/scalable/apps/$icon_name.svg" ] ||
        fail "Icon=$icon_name has no icon installed in the hicolor theme"
    wm_class=$(key StartupWMClass)
    [ "$wm_class" = emberlet ] || fail "expected StartupWMClass=emberlet, got '$wm_class'"
fi

# The software-centre entry: valid, alone and in the installed tree, with no note but those
# testing/appstream.sh accepts and gives its reasons for, and it names the desktop entry, the
# program and this version.
if [ -f "$metainfo" ]; then
    source "$(dirname "$0")/../testing/appstream.sh"
    out=$(appstream_check validate "$metainfo") || fail "the software-centre entry: $out"
    out=$(appstream_check validate-tree "$prefix") || fail "the installed tree: $out"
    xml() { sed -n "s|.*<$1[^>]*>\([^<]*\)</$1>.*|\1|p" "$metainfo"; }
    [ "$(xml id)" = "$id" ] || fail "expected the id $id, the desktop entry's name, got '$(xml id)'"
    [ "$(xml launchable)" = "$id.desktop" ] || fail "expected launchable $id.desktop, got '$(xml launchable)'"
    [ "$(xml binary)" = emberlet ] || fail "expected provides binary emberlet, got '$(xml binary)'"
    grep -q '<content_rating type="oars-1.1"' "$metainfo" || fail "expected an OARS content rating"
    releases=$(grep -o '<release [^>]*>' "$metainfo")
    [ "$(wc -l <<<"$releases")" -eq 1 ] && grep -qF "version=\"$version\"" <<<"$releases" ||
        fail "expected one release, version $version, got: $releases"
fi

# The icon parses as a square SVG image.
if [ -f "$icon" ]; then
    size=$(identify -format '%wx%h' "$icon" 2>&1)
    [ "$size" = 128x128 ] || fail "expected the icon to be a 128x128 image, identify says: $size"
fi

# The manual page renders without warnings and man finds it in the installed tree.
if [ -f "$page" ]; then
    warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man -l should render emberlet.6.gz without warnings, got: $warnings"
    text=$(MANWIDTH=80 man -M "$prefix/share/man" 6 emberlet 2>&1)
    grep -q "emberlet - a small real-time camp fire" <<<"$text" ||
        fail "man -M PREFIX/share/man 6 emberlet should show the page, got: $(head -5 <<<"$text")"
    for section in NAME SYNOPSIS DESCRIPTION KEYS OPTIONS "EXIT STATUS"; do
        grep -q "^$section\$" <<<"$text" || fail "expected a $section section in the manual page"
    done
    grep -q "^Emberlet $version " <<<"$(tail -1 <<<"$text")" ||
        fail "expected the page's footer to name Emberlet $version, got: $(tail -1 <<<"$text")"
    # The page and --help list the same options and the same keys.
    usage=$("${run[@]}" --help)
    section() { sed -n "/^$1\$/,/^[A-Z]/p" <<<"$text"; }
    page_options=$(section OPTIONS | grep -oE -- '^ +--[a-z-]+' | tr -d ' ' | sort)
    help_options=$(grep -oE -- '^ +--[a-z-]+' <<<"$usage" | tr -d ' ' | sort)
    [ -n "$help_options" ] && [ "$page_options" = "$help_options" ] ||
        fail "the page's OPTIONS (${page_options//$'\n'/ }) and --help (${help_options//$'\n'/ }) differ"
    page_keys=$(section KEYS | grep -oE '^ +[A-Z][A-Z0-9]+' | tr -d ' ' | sort)
    help_keys=$(sed -n '/^Keys:/,/^$/p' <<<"$usage" | grep -oE '^ +[A-Z][A-Z0-9]+' | tr -d ' ' | sort)
    [ -n "$help_keys" ] && [ "$page_keys" = "$help_keys" ] ||
        fail "the page's KEYS (${page_keys//$'\n'/ }) and --help's (${help_keys//$'\n'/ }) differ"
fi

# The installed program, started under the end-to-end tests' Xvfb as a user starts it, gives
# its window the class the desktop entry names and ends with status 0 after ESC.
if [ -x "$bin" ]; then
    (
        source "$(dirname "$0")/../testing/e2e.sh" "${run[0]}" "${EMBERLET_ARTIFACTS:-$build/artifacts}/install"
        PROGRAM_ARGS=("${run[@]:1}")
        start_xvfb
        open_effect_window window
        [ "$(class_of "$window")" = '"emberlet", "emberlet"' ] ||
            fail "window class $(class_of "$window"), expected \"emberlet\", \"emberlet\""
        type_key "$window" Escape
        expect_exit 10 0 "ESC put the fire out"
    ) || failures=$((failures + 1))
fi

if [ $failures -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "install into a temporary prefix: all checks passed"
