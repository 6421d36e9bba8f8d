#!/usr/bin/env bash
# Installs the Debian packages that building, running or testing needs and that are missing.
# Usage: deps.sh run|test
set -euo pipefail

build_pkgs=(cmake g++ make pkg-config libsdl2-dev libgl-dev libglu1-mesa-dev libgl1-mesa-dri
            libegl-dev libegl1 libgtest-dev libbenchmark-dev libpng-dev)
test_pkgs=(xvfb xauth xdotool x11-utils xfonts-base imagemagick)

want=("${build_pkgs[@]}")
if [ "${1:-run}" = test ]; then
    want+=("${test_pkgs[@]}")
fi

missing=()
for p in "${want[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q --no-install-recommends "${missing[@]}"
else
    echo "These Debian packages are missing. Install them, then run this command again:"
    echo "  sudo apt-get install ${missing[*]}"
    exit 1
fi
