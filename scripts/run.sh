#!/usr/bin/env bash
# Builds the program and starts it. Usage: scripts/run.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh run
cmake --preset normal
cmake --build build -j "${EMBERLET_JOBS:-$(nproc)}" --target emberlet
exec ./build/app/emberlet
