#!/usr/bin/env bash
# Renders data/magnifier.svg into the PNG icons committed under data/icons/ and packs them into
# the Windows icon (data/icons/magnifier.ico), so the build itself needs no SVG renderer. Rerun
# after editing the SVG (needs rsvg-convert from librsvg2-bin and icotool from icoutils).
set -euo pipefail
cd "$(dirname "$0")/.."
for size in 16 32 48 64 256; do
  rsvg-convert --width "$size" --height "$size" data/magnifier.svg -o "data/icons/magnifier-$size.png"
done
# The 256-pixel image stays PNG-compressed inside the icon, as Windows expects; the others raw.
icotool -c -o data/icons/magnifier.ico data/icons/magnifier-{16,32,48,64}.png \
  -r data/icons/magnifier-256.png
