#!/usr/bin/env bash
# Builds the game and runs it on the desktop host against the bundled content,
# with the local game server (127.0.0.1:7301) and the local operations server
# (127.0.0.1:15703) running beside it on loopback; both stop when the game
# does. A port already taken is reported and the game runs all the same.
# Extra arguments go to the host program (for example --frames 900); without
# --frames it stops after 600 frames (10 s of game time: splash, data load,
# start scene, main menu) instead of stepping until the game ends. The start
# scene runs the operations SDK's start-up chain against the local operations
# server (--ops-chain: guest login); without --input,
# host/ops_chain_input.txt taps through its login and start-game dialogs. The
# start scene then connects to the game server the chain names, loads the
# player's state and goes on to the main menu, printing each step.
# GAME_PORT and OPS_PORT choose other ports (for two runs side by side).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
case " $* " in
  *" --frames "*) ;;
  *) set -- --frames 600 "$@" ;;
esac
case " $* " in
  *" --input "*) ;;
  *) set -- --input host/ops_chain_input.txt "$@" ;;
esac

logs=$(mktemp -d)
pids=()
stop_servers() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  rm -rf "$logs"
}
trap stop_servers EXIT
GAME_PORT=${GAME_PORT:-7301}
OPS_PORT=${OPS_PORT:-15703}
# The server list names the game server (another port is written into the
# copy); tests/peers/ops_update adds the update pack of the start-up chain's
# update step and the answer that names it.
cp -r tests/peers/ops_data "$logs/ops_data"
cp -r tests/peers/ops_update/. "$logs/ops_data/"
sed -i "s/\"port\":7301/\"port\":$GAME_PORT/" "$logs/ops_data/GetServerList.json"
ops_data=$logs/ops_data
"$BUILD_DIR/tests/peers/vireth_game_server" --port "$GAME_PORT" --data tests/peers/data >"$logs/game.log" 2>&1 &
pids+=($!)
"$BUILD_DIR/tests/peers/vireth_ops_server" --port "$OPS_PORT" --data "$ops_data" >"$logs/ops.log" 2>&1 &
pids+=($!)
sleep 0.3
for i in 0 1; do
  if ! kill -0 "${pids[$i]}" 2>/dev/null; then
    name=$([ "$i" = 0 ] && echo "game server" || echo "operations server")
    echo "run-game: the local $name did not start: $(tail -n 1 "$logs/$([ "$i" = 0 ] && echo game || echo ops).log")" >&2
  fi
done
"$BUILD_DIR/host/vireth" --assets assets --ops "127.0.0.1:$OPS_PORT" --ops-chain "$@"
