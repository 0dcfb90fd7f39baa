#!/usr/bin/env bash
# Builds the Debian packages of Tilewarden from the tree: sets up and builds into build/
# as scripts/setup.sh does, then lets CPack make build/tilewarden_<version>_<arch>.deb and
# its -dbgsym package from that build.
#   bash scripts/package.sh
#   sudo apt-get install ./build/tilewarden_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD_DIR=${TILEWARDEN_BUILD_DIR:-build}
cpack --config "$BUILD_DIR/CPackConfig.cmake" -B "$BUILD_DIR"
rm -rf "$BUILD_DIR/_CPack_Packages"
echo "package: $(ls "$BUILD_DIR"/tilewarden_*.deb)"
echo "package: install it with: sudo apt-get install ./$(ls "$BUILD_DIR"/tilewarden_*.deb)"
