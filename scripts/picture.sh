#!/usr/bin/env bash
# Draws the README's picture again: the fire five seconds after start-up (frame 300 at 60
# frames a second, steady state), 640x480, headless, into docs/fire.png.
# Usage: scripts/picture.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh run
build=${1:-build}
cmake --preset normal -B "$build" >/dev/null
cmake --build "$build" -j "${EMBERLET_JOBS:-$(nproc)}" --target emberlet-render-frame
"$build/tools/emberlet-render-frame" --frames 300 --size 640x480 docs/fire.png
