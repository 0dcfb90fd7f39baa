#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a while (not part of the tests).
#   bash fuzz/run.sh [seconds per target, default 600] [target …]
# New inputs that reached new code go to build-fuzz/corpus/<target>/; crashes, leaks and
# hangs to build-fuzz/findings/<target>/. Copy the interesting ones to
# tests/fuzz-corpus/<target>/ so that the normal tests replay them.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH=${1:-600}
shift || true
TARGETS=("$@")
((${#TARGETS[@]})) || TARGETS=(layout_reader missing_apps_reader exchange_import preferences_reader desktop_entries_scan)
BUILD_DIR=${TILEWARDEN_FUZZ_BUILD_DIR:-build-fuzz}

if [[ ! -f "$BUILD_DIR/build.ninja" ]]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DTILEWARDEN_BUILD_APP=OFF -DTILEWARDEN_BUILD_TESTS=OFF -DTILEWARDEN_BUILD_BENCH=OFF \
    -DTILEWARDEN_BUILD_FUZZ=ON
fi
cmake --build "$BUILD_DIR" --parallel 2 --target "${TARGETS[@]/#/fuzz_}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
status=0
for target in "${TARGETS[@]}"; do
  corpus="$BUILD_DIR/corpus/$target"
  findings="$BUILD_DIR/findings/$target"
  mkdir -p "$corpus" "$findings"
  seeds=()
  [[ -d "tests/fuzz-corpus/$target" ]] && seeds=("tests/fuzz-corpus/$target")
  dict="fuzz/$target.dict"
  [[ -f "$dict" ]] || dict=fuzz/json.dict
  echo "fuzz: $target for ${SECONDS_EACH}s"
  if ! nice -n 10 "$BUILD_DIR/fuzz/fuzz_$target" "$corpus" "${seeds[@]}" -dict="$dict" \
      -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 -max_len=16384 \
      -artifact_prefix="$findings/" -print_final_stats=1 >"$BUILD_DIR/findings/$target.log" 2>&1; then
    echo "fuzz: $target FOUND something, see $BUILD_DIR/findings/$target.log"
    status=1
  fi
  tail -n 12 "$BUILD_DIR/findings/$target.log" | grep -E '^(stat::|#[0-9]+.*DONE)' || true
done
exit $status
