#!/usr/bin/env bash
# Installs the dependencies and builds and tests both systems:
#  - Windows: the x86-64 cross build, its tests run under Wine; the i686 build, compiled and
#    linked only (wine64 cannot run it, and would "pass" it without running it);
#  - X11: a plain build (its end-to-end tests also drive the Windows program under Wine on
#    Xvfb) and one with AddressSanitizer and UndefinedBehaviorSanitizer;
#  - the fuzz targets, built with clang and each run for a bounded time
#    (MAGNIFIER_FUZZ_SECONDS, default 60).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
install_dependencies MAGNIFIER_PACKAGES MAGNIFIER_WINDOWS_PACKAGES

jobs=$(nproc)
release=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo)
# No Wine process outlives the run, whatever ends it: every prefix the builds made is ended.
stop_wine() {
  local prefix
  for prefix in $(find build* -maxdepth 4 -type d -name 'wine-prefix*' 2>/dev/null); do
    WINEPREFIX=$PWD/$prefix wineserver -k 2>/dev/null || true
  done
}
trap stop_wine EXIT

for arch in x86_64 i686; do
  dir=build-windows-$arch
  cmake -S . -B "$dir" "${release[@]}" -DCMAKE_TOOLCHAIN_FILE=cmake/windows-$arch.cmake
  cmake --build "$dir" -j "$jobs"
done
windows_build=$PWD/build-windows-x86_64

for variant in build:OFF build-asan:ON; do
  dir=${variant%%:*}
  sanitize=${variant##*:}
  windows=()
  [ "$dir" = build ] && windows=(-DMAGNIFIER_WINDOWS_BUILD="$windows_build")
  cmake -S . -B "$dir" "${release[@]}" -DMAGNIFIER_SANITIZE="$sanitize" "${windows[@]}"
  cmake --build "$dir" -j "$jobs"
done
CC=clang CXX=clang++ cmake -S . -B build-fuzz "${release[@]}" -DMAGNIFIER_FUZZ=ON \
  -DMAGNIFIER_TESTS=OFF -DMAGNIFIER_BENCH=OFF \
  -DMAGNIFIER_FUZZ_SECONDS="${MAGNIFIER_FUZZ_SECONDS:-60}"
cmake --build build-fuzz -j "$jobs" --target fuzz_surface fuzz_gdi fuzz_drawtext
status=0
for dir in build-windows-x86_64 build build-asan build-fuzz; do
  echo "== tests: $dir"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 300 || status=1
done
exit $status
