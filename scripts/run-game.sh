#!/usr/bin/env bash
# Builds the game and runs it on the desktop host against the bundled content.
# Extra arguments go to the host program (for example --frames 600); without
# --frames it stops after 300 frames (5 s of game time: splash, data load,
# start scene) instead of stepping until the game ends.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
case " $* " in
  *" --frames "*) ;;
  *) set -- --frames 300 "$@" ;;
esac
exec "$BUILD_DIR/host/vireth" --assets assets "$@"
