#!/usr/bin/env bash
# Regenerates the pictures under docs/ from one run of the player's walk
# (host/play_stage_input.txt against the local servers): the start scene, the
# main menu, the battle in full fight and the result screen. The run takes a
# screenshot every 30 frames; the picture of a screen is the one taken a set
# time after the game printed that screen's line.
#   BUILD_DIR  build folder with host/vireth (build)
#   GAME_PORT, OPS_PORT  the local servers' ports (as run-game.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
shots=$(mktemp -d)
[ -n "${KEEP_SHOTS:-}" ] || trap 'rm -rf "$shots"' EXIT
args=()
for f in $(seq 30 30 14000); do args+=(--screenshot "$f:$shots/$f.png"); done
# Line-buffered, so the game's lines and the screenshot lines keep their order in the log.
BUILD_DIR=$BUILD_DIR stdbuf -oL -eL bash scripts/run-game.sh --frames 14000 --input host/play_stage_input.txt \
  "${args[@]}" >"$shots/run.log" 2>&1 || true
# The Nth screenshot after the first line matching PATTERN.
pick() {
  awk -v pat="$1" -v n="$2" '
    index($0, pat) && !seen { seen = 1; next }
    seen && /^screenshot: frame/ { if (++k == n) { print $5; exit } }' "$shots/run.log"
}
take() {
  local file
  file=$(pick "$1" "$2")
  if [ -z "$file" ] || [ ! -f "$file" ]; then
    echo "make-docs: no screenshot after '$1' (see the run's log below)" >&2
    tail -n 20 "$shots/run.log" >&2
    exit 1
  fi
  cp "$file" "docs/$3"
  echo "docs/$3 <- $(basename "$file") after '$1'"
}
take "scene: scenes/startScene" 3 start-scene.png
take "scene: scenes/mainMenu" 1 main-menu.png
take "scene: scenes2/stage" 30 battle.png
take "stageResult/stageResult" 3 result.png
if grep -q "fallback" "$shots/run.log"; then
  echo "make-docs: the view drew fallback boxes:" >&2
  grep "fallback" "$shots/run.log" | sort | uniq -c >&2
fi
