#!/usr/bin/env bash
# Builds the program and starts it. Usage: scripts/run.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh run
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target emberlet
exec ./build/app/emberlet
