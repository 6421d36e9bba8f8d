#!/usr/bin/env bash
# Builds the Debian package with CPack: build-package/emberlet_VERSION_ARCH.deb. Installs the
# Debian packages that the build needs first (scripts/deps.sh package).
# Usage: scripts/package.sh [BUILD_DIR] [PRESET]
# PRESET is package (this machine's) or arm64 (scripts/arm64.sh, which sets DEB_HOST_ARCH=arm64).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-package}
preset=${2:-package}

bash scripts/deps.sh package
# Debian's own build flags with every hardening feature (stack protector, fortified calls,
# read-only relocations bound at start-up, and what each architecture adds); none of them
# changes a floating-point result. They are those of DEB_HOST_ARCH when it is set.
flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
# The preset leaves out the tests, benchmarks and tools, and warnings are not errors there.
cmake --preset "$preset" -B "$dir" \
    -DCMAKE_C_FLAGS="$(flags CFLAGS) $(flags CPPFLAGS)" \
    -DCMAKE_CXX_FLAGS="$(flags CXXFLAGS) $(flags CPPFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" >/dev/null
cmake --build "$dir" -j "${EMBERLET_JOBS:-$(nproc)}"
rm -f "$dir"/emberlet_*.deb
(cd "$dir" && cpack -G DEB >/dev/null)
ls "$dir"/emberlet_*.deb
