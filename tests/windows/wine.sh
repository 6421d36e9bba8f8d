#!/usr/bin/env bash
# Runs a Windows program under Wine in the build tree's own prefix, made on first use (once,
# however many tests start at the same time). Wine's home, caches, menus and crash dialog stay
# out of the user's: HOME, the caches and Mesa's shader cache are inside the prefix's folder,
# the menu builder and the .NET and HTML installers are off, and a crash ends the program
# instead of waiting on a dialog. A runtime folder of its own there stands for the one a login
# session gives: Wine 10 tries its Wayland driver after X11, as it does for a user, and says
# on standard error that XDG_RUNTIME_DIR is not set when there is none; with an empty one it
# finds no compositor and says nothing.
# Usage: wine.sh PREFIX_DIR PROGRAM [ARGS...]    (also sourced by the end-to-end tests)
set -euo pipefail
wine_dir=$(realpath -m "$1")
shift
export WINEPREFIX=$wine_dir/prefix
export HOME=$wine_dir/home
export XDG_CACHE_HOME=$HOME/.cache MESA_SHADER_CACHE_DIR=$HOME/.cache/mesa_shader_cache
export XDG_RUNTIME_DIR=$wine_dir/runtime
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export WINEDEBUG=-all
export WINEARCH=win64
# No X11 from the desktop the tests run in unless the test says which display.
: "${DISPLAY:=}"

mkdir -p "$XDG_CACHE_HOME" # (Mesa makes only the last folder of its cache's path)
# Private, as a login session's is; tests starting at the same time may make it together.
mkdir -m 0700 "$XDG_RUNTIME_DIR" 2>/dev/null || [ -d "$XDG_RUNTIME_DIR" ]
(
    flock 9
    if [ ! -f "$wine_dir/ready" ]; then
        rm -rf "$WINEPREFIX"
        DISPLAY='' wine wineboot --init >/dev/null 2>&1
        DISPLAY='' wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
            >/dev/null 2>&1
        wineserver -w
        touch "$wine_dir/ready"
    fi
) 9>"$wine_dir.lock"

[ $# -eq 0 ] && exit 0
exec wine "$@"
