#!/usr/bin/env bash
# Cross-builds the program for Debian's arm64 (a Raspberry Pi's 64-bit Debian, arm64 boards and
# laptops) on an x86-64 Debian and makes its Debian package, build-arm64/emberlet_VERSION_arm64.deb,
# as scripts/package.sh makes this machine's: the same files, Debian's hardening flags for
# arm64, the package's checks in the build folder (ctest --test-dir build-arm64, under
# qemu-aarch64). Installs what it needs first (scripts/deps.sh arm64: the cross compiler,
# qemu-user and the arm64 libraries, with dpkg's arm64 architecture).
# Usage: scripts/arm64.sh [BUILD_DIR]   (default build-arm64)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-arm64}

bash scripts/deps.sh arm64
DEB_HOST_ARCH=arm64 bash scripts/package.sh "$dir" arm64
program=$dir/app/emberlet
file -b "$program" | grep -q 'ELF 64-bit LSB .*ARM aarch64' ||
    { echo "scripts/arm64.sh: $program is no arm64 program: $(file -b "$program")" >&2; exit 1; }
echo "$program: $(file -b "$program" | cut -d, -f1-2)"
