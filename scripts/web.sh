#!/usr/bin/env bash
# Builds the fire for the browser with Debian's Emscripten and leaves the site in BUILD_DIR/site
# and emberlet-VERSION-web.zip in BUILD_DIR. Installs the Debian packages it needs first
# (scripts/deps.sh page: no browser, none of the desktop program's packages). With --serve, serves the site on 127.0.0.1 and prints the address.
# Usage: scripts/web.sh [--serve [--port N]] [BUILD_DIR] [CMAKE_ARGS...]   (default build-web)
set -euo pipefail
cd "$(dirname "$0")/.."
serve=false
port=0
while [ $# -gt 0 ]; do
    case "$1" in
    --serve) serve=true ;;
    --port) port=$2; shift ;;
    *) break ;;
    esac
    shift
done
dir=${1:-build-web}
shift || true

bash scripts/deps.sh page
# Debian's emcc finds its JavaScript optimiser's parser (acorn) only through NODE_PATH; its
# cache in /usr/share/emscripten is prebuilt and must stay where it is (no EM_CACHE).
export NODE_PATH=/usr/share/nodejs
# The preset names Emscripten's toolchain file, as emcmake would.
cmake --preset web -B "$dir" "$@" >/dev/null
cmake --build "$dir" -j "${EMBERLET_JOBS:-$(nproc)}"
ls "$dir"/emberlet-*-web.zip
echo "site: $dir/site ($(cat "$dir"/site/* | wc -c) bytes; gzipped file by file:" \
    "$(for f in "$dir"/site/*; do gzip -9c "$f" | wc -c; done | awk '{ s += $1 } END { print s }') bytes)"
if $serve; then
    exec node scripts/serve.mjs "$dir/site" "$port"
fi
