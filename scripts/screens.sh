#!/usr/bin/env bash
# Draws the pictures of texts in their boxes kept under docs/: the bottom of
# the main menu (dragged there), a confirmation (the stamina purchase's
# question), the loading screen's tip and the guide's dialog (for a player
# whose first guide paragraph is open). Each run plays an input script of
# scripts/screens/ against the local game and operations servers on free
# ports; the scripts take their pictures after the lines they wait for.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
src=$PWD
game=$BUILD_DIR/tests/peers/vireth_game_server
ops=$BUILD_DIR/tests/peers/vireth_ops_server

# One run: a script, optionally another game data folder.
run() {
  local input=$1 data=${2:-}
  (
    scratch=$(mktemp -d)
    game_data=$data
    [ -n "$game_data" ] || unset game_data
    . tests/support/local_servers.sh
    # The servers stop with the run; the scratch folder goes with them.
    trap 'for p in $pids; do kill $p 2>/dev/null; wait $p 2>/dev/null; done; rm -rf "$scratch"' EXIT
    "$BUILD_DIR/host/vireth" --assets assets --frames 6000 --writable "$scratch/writable" \
      --ops "127.0.0.1:$ops_port" --ops-chain --input "$input" | grep '^screenshot:'
  )
}

run scripts/screens/menu_input.txt
run scripts/screens/loading_input.txt
guides=$(mktemp -d)
trap 'rm -rf "$guides"' EXIT
cp -r tests/peers/data "$guides/data"
sed -i 's/^paragraphs: 2$/paragraphs: 1\nparagraphs: 2/' "$guides/data/10019_guides.txt"
run scripts/screens/guide_input.txt "$guides/data"
