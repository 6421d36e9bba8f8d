#!/usr/bin/env bash
# Installs the Debian packages that building, running, testing or linting needs, if missing.
# Usage: deps.sh [run|test|lint|package|windows|web|page|arm64]...   (several at once: one
# install, or one line to run)
set -euo pipefail

build_pkgs=(cmake g++ make pkg-config libsdl2-dev libwayland-dev libgl-dev libglu1-mesa-dev
            libgl1-mesa-dri libegl-dev libegl1 libgtest-dev libbenchmark-dev libpng-dev)
# The desktop's background on Wayland: wayland-scanner makes the code of the layer shell's
# protocol and of xdg-shell's (from wayland-protocols); it draws through EGL (libegl-dev).
build_pkgs+=(libwayland-bin wayland-protocols)
# A Wayland session's help and error boxes are zenity's; its title bar is libdecor's plugin.
run_pkgs=(zenity libdecor-0-plugin-1-cairo)
# What the tests call: Xvfb and its fonts, xdotool, xwininfo and xprop (x11-utils), ImageMagick
# (import, convert, compare, identify; identify reads SVG through rsvg-convert from librsvg2-bin),
# desktop-file-validate, appstreamcli, man, openbox, ps and pgrep (procps), the Wayland
# compositors of the common desktops (weston, sway, mutter, KWin with its Breeze title bars,
# cage; dbus-daemon for the private session bus every compositor's session gets, with the
# accessibility bus a desktop has (at-spi2-core), which zenity's GTK asks for; Xwayland for
# KWin's X11 path), and clang with libFuzzer for the fuzzing run; libxdamage-dev for the start-up
# measurement's probe, which sees windows being drawn through DAMAGE; xscreensaver and
# xscreensaver-gl (its GL visual finder, which it needs to start a module marked GL) for the
# screen saver's test.
test_pkgs=(xvfb xauth xdotool x11-utils xfonts-base imagemagick librsvg2-bin desktop-file-utils
           appstream man-db openbox weston sway mutter kwin-wayland kwin-style-breeze cage
           xwayland dbus-daemon at-spi2-core procps clang libclang-rt-dev libxdamage-dev
           xscreensaver xscreensaver-gl)
# grim for the pictures of the desktop's background on the headless sway.
test_pkgs+=(grim)
# ESLint runs on node, installed by npm from package-lock.json (as for web_pkgs below).
lint_pkgs=(clang-format clang-tidy cppcheck shellcheck nodejs)
command -v npm >/dev/null || lint_pkgs+=(npm)
package_pkgs=(dpkg-dev file lintian)
# The Windows program: the mingw-w64 cross compiler (Win32 threads), GoogleTest's sources, the
# icon made from the SVG (rsvg-convert, ImageMagick), zip and NSIS for the packages; Wine, Xvfb,
# Openbox, xdotool and x11-utils to test it.
windows_pkgs=(g++-mingw-w64-x86-64-win32 googletest librsvg2-bin imagemagick zip unzip nsis
              wine wine64 xvfb xauth xfonts-base openbox xdotool x11-utils)

# The page: Debian's Emscripten, node and npm (for the tests' puppeteer-core), the icon's
# sizes drawn from the SVG (rsvg-convert), and the browsers the suite drives headless, Firefox
# on an Xvfb of its own. A node from elsewhere that brings its own npm (NodeSource's nodejs
# conflicts with Debian's npm) serves as well.
web_pkgs=(emscripten nodejs librsvg2-bin chromium firefox-esr xvfb xauth)
command -v npm >/dev/null || web_pkgs+=(npm)
# The page alone, built and served (scripts/web.sh): CMake, Emscripten, node, GoogleTest's
# sources for the page's unit tests and the icon tool; none of the desktop program's packages.
page_pkgs=(cmake make emscripten nodejs googletest librsvg2-bin)

# The arm64 program (scripts/arm64.sh): the cross compiler, qemu-user to run its programs here,
# the package's tools, and the arm64 builds of the libraries the program and its tests link to
# and of libdecor's plugin (the title bar in the Wayland tests), from dpkg's arm64 architecture
# (added below before the install).
arm64_pkgs=(g++-aarch64-linux-gnu qemu-user dpkg-dev file lintian
            libsdl2-dev:arm64 libwayland-dev:arm64 libx11-dev:arm64 libxfixes-dev:arm64
            libgl-dev:arm64 libglu1-mesa-dev:arm64 libgl1-mesa-dri:arm64 libegl-dev:arm64
            libxrandr-dev:arm64 libegl1:arm64 libgtest-dev:arm64 libpng-dev:arm64
            libdecor-0-plugin-1-cairo:arm64)

want=("${build_pkgs[@]}" "${run_pkgs[@]}")
[ "$*" != page ] || want=()
for mode in "${@:-run}"; do
    case "$mode" in
    run) ;;
    test) want+=("${test_pkgs[@]}") ;;
    lint) want+=("${lint_pkgs[@]}") ;;
    package) want+=("${package_pkgs[@]}") ;;
    windows) want+=("${windows_pkgs[@]}") ;;
    web) want+=("${web_pkgs[@]}") ;;
    page) want+=("${page_pkgs[@]}") ;;
    arm64) want+=("${arm64_pkgs[@]}") ;;
    *) echo "usage: scripts/deps.sh [run|test|lint|package|windows|web|page|arm64]..." >&2; exit 2 ;;
    esac
done

missing=()
for p in "${want[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

# The names above are those of Debian 12 (bookworm) and 13 (trixie); the versioned ones follow
# each release's defaults (libclang-rt-dev is the default clang's). Elsewhere apt would fail on
# a name it does not know, so say that once instead.
release=$(. /etc/os-release 2>/dev/null && echo "${ID:-unknown} ${VERSION_ID:-}")
case "$release" in
"debian 12" | "debian 13") ;;
*)
    echo "scripts/deps.sh: these package names are Debian 12's and 13's, and this system is" \
        "'${release% }'; install the equivalents of: ${missing[*]}" >&2
    exit 1
    ;;
esac

# Packages of another architecture (name:arm64) install once dpkg takes that architecture.
add_architectures=()
for p in "${missing[@]}"; do
    arch=${p##*:}
    if [ "$arch" != "$p" ] && [ "$arch" != "$(dpkg --print-architecture)" ] &&
        ! dpkg --print-foreign-architectures | grep -qx "$arch" &&
        [[ " ${add_architectures[*]} " != *" $arch "* ]]; then
        add_architectures+=("$arch")
    fi
done

if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    for arch in "${add_architectures[@]}"; do
        echo "Adding dpkg's architecture $arch"
        dpkg --add-architecture "$arch"
    done
    # Wait for another apt run on the machine rather than fail on its lock.
    apt-get -o DPkg::Lock::Timeout=600 update -q
    apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "${missing[@]}"
else
    echo "These Debian packages are missing. Install them, then run this command again:"
    for arch in "${add_architectures[@]}"; do
        echo "  sudo dpkg --add-architecture $arch"
    done
    [ ${#add_architectures[@]} -eq 0 ] || echo "  sudo apt-get update"
    echo "  sudo apt-get install ${missing[*]}"
    exit 1
fi
