#!/usr/bin/env bash
# Draws the pictures of texts in their boxes kept under docs/: the bottom of
# the main menu (dragged there), a confirmation (the stamina purchase's
# question), the loading screen's tip and the guide's dialog (for a player
# whose first guide paragraph is open). Each run plays an input script of
# scripts/screens/ against the local game and operations servers on free
# ports; the scripts take their pictures after the lines they wait for.
# Then refreshes docs/screens/: the player's tour (tests/host/tour_test.sh,
# host/tour_input.txt) and its screenshots, one per screen.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
src=$PWD
game=$BUILD_DIR/tests/peers/vireth_game_server
ops=$BUILD_DIR/tests/peers/vireth_ops_server

# One run: a script, optionally "guide" for a player whose first guide
# paragraph is open (the others have finished the guide).
run() {
  local input=$1 guide=${2:-}
  (
    scratch=$(mktemp -d)
    [ -n "$guide" ] || guide_done=1
    . tests/support/local_servers.sh
    # The servers stop with the run; the scratch folder goes with them.
    trap 'for p in $pids; do kill $p 2>/dev/null; wait $p 2>/dev/null; done; rm -rf "$scratch"' EXIT
    "$BUILD_DIR/host/vireth" --assets assets --frames 6000 --writable "$scratch/writable" \
      --ops "127.0.0.1:$ops_port" --ops-chain --input "$input" | grep '^screenshot:'
  )
}

run scripts/screens/menu_input.txt
run scripts/screens/loading_input.txt
# The bundled guide record holds the first paragraph open.
run scripts/screens/guide_input.txt guide
tour=$(mktemp -d)
trap 'rm -rf "$tour"' EXIT
sh tests/host/tour_test.sh "$BUILD_DIR/host/vireth" "$BUILD_DIR/tests/peers/vireth_game_server" \
  "$BUILD_DIR/tests/peers/vireth_ops_server" "$PWD" "$tour/tour" > "$tour/tour.log" 2>&1 \
  || { cat "$tour/tour.log"; echo "the tour failed; docs/screens/ left as it was" >&2; exit 1; }
rm -rf docs/screens
mkdir -p docs/screens
cp "$tour/tour/shots/"*.png docs/screens/
ls docs/screens
