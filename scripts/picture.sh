#!/usr/bin/env bash
# Draws the README's picture again: the fire five seconds after start-up (frame 300 at 60
# frames a second, steady state), 640x480, headless, into docs/fire.png.
# Usage: scripts/picture.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh run
build=${1:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target emberlet-render-frame
"$build/tools/emberlet-render-frame" --frames 300 --size 640x480 docs/fire.png
