#!/usr/bin/env bash
# Installs the dependencies, builds twice (plain, and with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test of both builds through CTest; then builds the
# fuzz targets with clang and runs each for a bounded time (MAGNIFIER_FUZZ_SECONDS, default 60).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
install_dependencies

jobs=$(nproc)
for variant in build:OFF build-asan:ON; do
  dir=${variant%%:*}
  sanitize=${variant##*:}
  cmake -S . -B "$dir" -G Ninja -DMAGNIFIER_SANITIZE="$sanitize" -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build "$dir" -j "$jobs"
done
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DMAGNIFIER_FUZZ=ON -DMAGNIFIER_TESTS=OFF \
  -DMAGNIFIER_BENCH=OFF -DMAGNIFIER_FUZZ_SECONDS="${MAGNIFIER_FUZZ_SECONDS:-60}" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build-fuzz -j "$jobs" --target fuzz_surface fuzz_gdi fuzz_drawtext
status=0
for dir in build build-asan build-fuzz; do
  echo "== tests: $dir"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 300 || status=1
done
exit $status
