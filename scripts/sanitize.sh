#!/usr/bin/env bash
# Builds the core tests with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan/ and runs them: any memory error, leak or undefined behaviour fails.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${TILEWARDEN_ASAN_BUILD_DIR:-build-asan}
if [[ ! -f "$BUILD_DIR/build.ninja" ]]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTILEWARDEN_BUILD_APP=OFF -DTILEWARDEN_BUILD_BENCH=OFF -DTILEWARDEN_SANITIZE=ON
fi
cmake --build "$BUILD_DIR" --parallel "$(nproc)" --target core_tests
export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
chmod 700 "$XDG_RUNTIME_DIR"
"$BUILD_DIR/tests/core_tests" --gtest_brief=1
