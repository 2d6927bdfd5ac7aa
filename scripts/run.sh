#!/usr/bin/env bash
# Installs the dependencies, builds the magnifier and starts it on the current X display.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
install_dependencies
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target magnifier
exec build/app/magnifier "$@"
