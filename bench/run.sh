#!/usr/bin/env bash
# Builds the benchmarks in build/ (configuring it first if needed) and runs them,
# printing their figures. Arguments go to the benchmark binary, for example
# --benchmark_filter=Scan. Packages come from scripts/setup.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${TILEWARDEN_BUILD_DIR:-build}
if [[ ! -f "$BUILD_DIR/build.ninja" ]]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$BUILD_DIR" --target core_bench
"$BUILD_DIR/bench/core_bench" "$@"
