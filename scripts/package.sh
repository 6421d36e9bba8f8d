#!/usr/bin/env bash
# Builds the Debian package with CPack: build-package/emberlet_VERSION_ARCH.deb. Installs the
# Debian packages that the build needs first (scripts/deps.sh package).
# Usage: scripts/package.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-package}

bash scripts/deps.sh package
# Debian's own build flags with every hardening feature (stack protector, fortified calls,
# read-only relocations bound at start-up); none of them changes a floating-point result.
flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
# The preset leaves out the tests, benchmarks and tools, and warnings are not errors there.
cmake --preset package -B "$dir" \
    -DCMAKE_C_FLAGS="$(flags CFLAGS) $(flags CPPFLAGS)" \
    -DCMAKE_CXX_FLAGS="$(flags CXXFLAGS) $(flags CPPFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" >/dev/null
cmake --build "$dir" -j "${EMBERLET_JOBS:-$(nproc)}"
rm -f "$dir"/emberlet_*.deb
(cd "$dir" && cpack -G DEB >/dev/null)
ls "$dir"/emberlet_*.deb
