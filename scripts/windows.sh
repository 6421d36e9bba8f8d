#!/usr/bin/env bash
# Cross-compiles the Windows program on Debian with mingw-w64 and leaves its two packages in
# the build folder: emberlet-VERSION-win64.zip and emberlet-VERSION-win64-setup.exe. Installs
# the Debian packages the build needs first (scripts/deps.sh windows).
# Usage: scripts/windows.sh [BUILD_DIR] [CMAKE_ARGS...]   (default build-windows)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-windows}
shift || true

bash scripts/deps.sh windows
cmake --preset windows -B "$dir" "$@" >/dev/null
cmake --build "$dir" -j "${EMBERLET_JOBS:-$(nproc)}"
ls "$dir"/emberlet-*-win64.zip "$dir"/emberlet-*-win64-setup.exe
