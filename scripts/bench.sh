#!/usr/bin/env bash
# Builds the benchmarks and runs every one of them; then measures the real program's CPU cost per
# frame on an Xvfb of its own. Figures go to stdout.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
install_dependencies
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
for b in build/bench/bench_*; do
  echo "== $(basename "$b")"
  "$b" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
done
echo "== xvfb_frame_cost"
build/bench/xvfb_frame_cost 10
