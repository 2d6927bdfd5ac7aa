#!/usr/bin/env bash
# Installs the dependencies, builds twice (plain, and with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test of both builds through CTest.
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
status=0
for dir in build build-asan; do
  echo "== tests: $dir"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 300 || status=1
done
exit $status
