#!/usr/bin/env bash
# Installs the Debian packages that building, running, testing or linting needs, if missing.
# Usage: deps.sh run|test|lint
set -euo pipefail

build_pkgs=(cmake g++ make pkg-config libsdl2-dev libgl-dev libglu1-mesa-dev libgl1-mesa-dri
            libegl-dev libegl1 libgtest-dev libbenchmark-dev libpng-dev)
# libxdamage-dev: the start-up measurement's probe sees windows being drawn through DAMAGE.
test_pkgs=(xvfb xauth xdotool x11-utils xfonts-base imagemagick desktop-file-utils man-db openbox
           clang libclang-rt-14-dev libxdamage-dev)
lint_pkgs=(clang-format clang-tidy cppcheck)

want=("${build_pkgs[@]}")
case "${1:-run}" in
test) want+=("${test_pkgs[@]}") ;;
lint) want+=("${lint_pkgs[@]}") ;;
esac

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
