#!/usr/bin/env bash
# Renders data/magnifier.svg into the PNG icons that are committed under data/icons/, so the build
# itself needs no SVG renderer. Rerun after editing the SVG (needs rsvg-convert, librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/.."
for size in 16 32 48 64; do
  rsvg-convert --width "$size" --height "$size" data/magnifier.svg -o "data/icons/magnifier-$size.png"
done
