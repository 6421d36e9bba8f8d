#!/usr/bin/env bash
# The window's first size on an X11 desktop that draws at a higher scale, as its Xft.dpi
# resource says (GNOME on Xorg, or Xwayland, at 200 % sets 192): the requested 640x480 at
# 96 DPI, times the resource rounded to a whole factor, frame included, under Openbox and on
# a bare X server. Usage: desktop_scale_test.sh PROGRAM [ARTIFACT_DIR]
set -- "$1" "${2:+$2/desktop_scale}"
source "$(dirname "$0")/../../testing/e2e.sh" "$@"

start_xvfb -noreset

# Xft.dpi (or "unset"), window manager (openbox or none), the outer size expected.
cases=(
    "unset none 640x480"
    "120 none 640x480"
    "144 none 1280x960"
    "192 openbox 1280x960"
)
for entry in "${cases[@]}"; do
    read -r dpi manager expected <<<"$entry"
    if [ "$dpi" = unset ]; then
        xprop -root -remove RESOURCE_MANAGER
    else
        # A desktop's resources hold more than this one; the rest must not get in the way.
        xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER \
            "$(printf 'Xcursor.size:\t24\nXft.dpi:\t%s\nXft.antialias:\t1\n' "$dpi")"
    fi
    if [ "$manager" = openbox ] && [ -z "$WM_PID" ]; then
        start_window_manager
    fi
    open_effect_window window
    wait_window "Emberlet - .* fps" 3 >/dev/null || fail "Xft.dpi $dpi: no frame-rate title within 3 s"
    eval "$(xdotool getwindowgeometry --shell "$window")"
    left=0 right=0 top=0 bottom=0
    if [ "$manager" = openbox ]; then
        read -r left right top bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS |
            sed -n 's/.* = \([0-9]*\), \([0-9]*\), \([0-9]*\), \([0-9]*\)$/\1 \2 \3 \4/p')
    fi
    outer="$((WIDTH + left + right))x$((HEIGHT + top + bottom))"
    echo "Xft.dpi $dpi, window manager $manager: client ${WIDTH}x$HEIGHT, outer $outer"
    [ "$outer" = "$expected" ] || fail "Xft.dpi $dpi: outer size $outer, expected $expected"
    kill "$PROGRAM_PID"
    wait_exit 5
done
echo "PASS"
