#!/usr/bin/env bash
# Builds the game and runs it on the desktop host against the bundled content.
# Extra arguments go to the host program (for example --frames 600).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
exec "$BUILD_DIR/host/vireth" --assets assets "$@"
