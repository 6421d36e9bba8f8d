#!/usr/bin/env bash
# Makes a Windows icon of 16 to 256 pixels from an SVG, the same bytes from the same SVG.
# Usage: make_icon.sh SVG ICO
set -euo pipefail
svg=$1
ico=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pngs=()
for size in 16 20 24 32 40 48 64 128 256; do
    rsvg-convert -w "$size" -h "$size" -o "$work/$size.png" "$svg"
    pngs+=("$work/$size.png")
done
# No date chunks in the PNG inside the 256-pixel entry.
convert "${pngs[@]}" -define png:exclude-chunks=date,time +set date:create +set date:modify "$ico"
