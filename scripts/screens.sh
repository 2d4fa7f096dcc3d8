#!/usr/bin/env bash
# Refreshes docs/screens/: builds the game, runs the player's tour
# (tests/host/tour_test.sh, host/tour_input.txt) against the local servers on
# free ports and copies its screenshots, one per screen, into docs/screens/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
sh tests/host/tour_test.sh "$BUILD_DIR/host/vireth" "$BUILD_DIR/tests/peers/vireth_game_server" \
  "$BUILD_DIR/tests/peers/vireth_ops_server" "$PWD" "$scratch/tour" > "$scratch/tour.log" 2>&1 \
  || { cat "$scratch/tour.log"; echo "the tour failed; docs/screens/ left as it was" >&2; exit 1; }
rm -rf docs/screens
mkdir -p docs/screens
cp "$scratch/tour/shots/"*.png docs/screens/
ls docs/screens
