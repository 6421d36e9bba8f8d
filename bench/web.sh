#!/usr/bin/env bash
# The page beside the native program, one after the other under the same load: the native
# program uncapped under Xvfb at 640x480 (bench/fps_cap.sh), then the page in headless
# Chromium uncapped and paced, at 640x480 and 1920x1080, and in Firefox paced on an Xvfb
# (bench/web_fps.mjs). Prints one "name value" line per figure.
# Usage: bench/web.sh EMBERLET SITE_DIR [SECONDS]   (default 5)
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 EMBERLET SITE_DIR [SECONDS]" >&2; exit 2; }
EMBERLET=$1
SITE=$2
SPAN=${3:-5}
here=$(dirname "$0")
bash "$here/fps_cap.sh" "$EMBERLET" "$SPAN" | sed -n 's/^\(fps_uncapped\|cpu_uncapped_percent\) /native_\1 /p'
source "$here/../testing/measure.sh"
trap finish EXIT
start_xvfb # for Firefox, which draws WebGL only with an X server
timeout 600 node "$here/web_fps.mjs" "$SITE" "$SPAN"
