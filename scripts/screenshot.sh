#!/usr/bin/env bash
# Retakes docs/screenshot.png: builds the magnifier, runs it on an Xvfb of its own (no display of
# yours is touched) over a known colourful screen, and saves the region around the pointer and the
# magnifier window.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
install_dependencies
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target magnifier screenshot
mkdir -p docs
build/scripts/screenshot build/app/magnifier docs/screenshot.png
echo "wrote docs/screenshot.png"
