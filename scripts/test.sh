#!/usr/bin/env bash
# Sets up, builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD_DIR=${TILEWARDEN_BUILD_DIR:-build}
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
chmod 700 "$XDG_RUNTIME_DIR"
ctest --test-dir "$BUILD_DIR" --output-on-failure --parallel "$(nproc)"
# The core tests once more, built with AddressSanitizer and UndefinedBehaviorSanitizer
# (into build-asan/). TILEWARDEN_SKIP_SANITIZE=1 leaves this out.
if [[ "${TILEWARDEN_SKIP_SANITIZE:-0}" != 1 ]]; then
  bash scripts/sanitize.sh
fi
