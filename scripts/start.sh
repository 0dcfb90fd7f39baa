#!/usr/bin/env bash
# Sets up, builds and starts Tilewarden.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD_DIR=${TILEWARDEN_BUILD_DIR:-build}
exec "$BUILD_DIR/tilewarden" "$@"
