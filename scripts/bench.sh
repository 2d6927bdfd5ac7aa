#!/usr/bin/env bash
# Builds the benchmarks and runs every one of them; then measures the real programs' CPU cost per
# frame on an Xvfb of their own: the X11 one, and the Windows one under Wine beside it; then the
# Windows program's tick interval under Wine. Figures go to stdout.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
install_dependencies MAGNIFIER_PACKAGES MAGNIFIER_WINDOWS_PACKAGES
windows=$PWD/build-windows-x86_64
cmake -S . -B "$windows" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE=cmake/windows-x86_64.cmake >/dev/null
cmake --build "$windows" -j "$(nproc)"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMAGNIFIER_WINDOWS_BUILD="$windows" >/dev/null
cmake --build build -j "$(nproc)"
for b in build/bench/bench_*; do
  echo "== $(basename "$b")"
  "$b" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
done
echo "== xvfb_frame_cost"
build/bench/xvfb_frame_cost 10
echo "== tick_interval_windows (under Wine)"
"$windows/wine-run" "$windows/bench/tick_interval_windows.exe"
"$windows/wine-run" --stop
