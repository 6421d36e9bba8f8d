#!/usr/bin/env bash
# Peak resident size of the real program after a minute under Xvfb, beside the clear-and-swap
# program on the same window, context and loop, and what the OpenGL driver's own libraries
# hold of it. Prints one "name value" line per figure, sizes in KiB.
# Usage: bench/memory.sh EMBERLET CLEAR_SWAP_PROGRAM [SECONDS]
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 EMBERLET CLEAR_SWAP_PROGRAM [SECONDS]" >&2; exit 2; }
EMBERLET=$1
CLEAR_SWAP=$2
SECONDS_TO_RUN=${3:-60}
source "$(dirname "$0")/../testing/measure.sh"

status_kib() { awk -v k="$2:" '$1 == k { print $2 }' "/proc/$1/status"; }

# Resident KiB of the mappings whose file matches the extended regex $2.
mapped_kib() {
    awk -v re="$2" '
        /^[0-9a-f]+-[0-9a-f]+ / { file = (NF >= 6) ? $6 : "" }
        /^Rss:/ { if (file ~ re) s += $2 }
        END { print s + 0 }' "/proc/$1/smaps"
}
anonymous_kib() {
    awk '/^[0-9a-f]+-[0-9a-f]+ / { anon = (NF < 6 || $6 ~ /^\[(heap|stack)/) }
         /^Rss:/ { if (anon) s += $2 }
         END { print s + 0 }' "/proc/$1/smaps"
}

start_xvfb
start "$EMBERLET"
program=$STARTED
box=$(wait_window "Emberlet" 10) || die "no help box within 10 s"
focus "$box"
sleep 0.2
xdotool key Return
wait_class emberlet 5 "Emberlet.*" >/dev/null || die "no window within 5 s of OK"
start "$CLEAR_SWAP"
floor=$STARTED
wait_class emberlet 5 "EmberletClearSwap.*" >/dev/null || die "no clear-and-swap window"

sleep "$SECONDS_TO_RUN"
kill -0 "$program" 2>/dev/null || die "the program ended early"

driver='(swrast_dri|libgallium|libLLVM|libGLX|libGL\.|libGLdispatch|libglapi|libEGL|libgbm|libdrm|libz3|libsensors|libelf|libedit|libffi|libxml2|libicu)'
echo "seconds $SECONDS_TO_RUN"
echo "program_vmhwm_kib $(status_kib "$program" VmHWM)"
echo "program_vmrss_kib $(status_kib "$program" VmRSS)"
echo "program_driver_libraries_rss_kib $(mapped_kib "$program" "$driver")"
echo "program_llvm_rss_kib $(mapped_kib "$program" 'libLLVM')"
echo "program_sdl_x11_libraries_rss_kib $(mapped_kib "$program" '(libSDL2|libX|libxcb|libwayland|libxkb|libdecor)')"
echo "program_binary_rss_kib $(mapped_kib "$program" "$(readlink -f "$EMBERLET")")"
echo "program_anonymous_rss_kib $(anonymous_kib "$program")"
echo "clear_swap_vmhwm_kib $(status_kib "$floor" VmHWM)"
echo "clear_swap_driver_libraries_rss_kib $(mapped_kib "$floor" "$driver")"
echo "clear_swap_anonymous_rss_kib $(anonymous_kib "$floor")"
