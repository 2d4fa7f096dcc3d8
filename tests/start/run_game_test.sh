#!/bin/sh
# The desktop run from the splash to the main menu: the local game server and
# the local operations server on free ports (the server list is rewritten to
# name this game server), the operations chain tapped through with the host's
# input script, then the connection, the player's state and the main menu.
# Arguments: vireth, vireth_game_server, vireth_ops_server, source folder, scratch.
set -u
vireth=$1 game=$2 ops=$3 src=$4 scratch=$5
rm -rf "$scratch" && mkdir -p "$scratch"
pids=""
trap 'for p in $pids; do kill $p 2>/dev/null; wait $p 2>/dev/null; done' EXIT
# Prints the port a server announces in its log.
port_of() {
  for _ in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20; do
    p=$(sed -n 's/^vireth_[a-z_]*server listening on 127.0.0.1:\([0-9]*\)$/\1/p' "$1")
    [ -n "$p" ] && { echo "$p"; return 0; }
    sleep 0.1
  done
  return 1
}
"$game" --port 0 --data "$src/tests/peers/data" > "$scratch/game.log" 2>&1 &
pids="$pids $!"
game_port=$(port_of "$scratch/game.log") || { echo "the game server did not start"; cat "$scratch/game.log"; exit 1; }
cp -r "$src/tests/peers/ops_data" "$scratch/ops_data"
sed -i "s/\"port\":7301/\"port\":$game_port/" "$scratch/ops_data/GetServerList.json"
"$ops" --port 0 --data "$scratch/ops_data" > "$scratch/ops.log" 2>&1 &
pids="$pids $!"
ops_port=$(port_of "$scratch/ops.log") || { echo "the operations server did not start"; cat "$scratch/ops.log"; exit 1; }
out=$(cd "$src" && "$vireth" --frames 600 --writable "$scratch/writable" --ops "127.0.0.1:$ops_port" --ops-chain \
      --input host/ops_chain_input.txt) || { printf '%s\n' "$out"; exit 1; }
printf '%s\n' "$out"
# Each step, in this order.
want="scene stack: scenes/startScene
StartScene: operations chain started
StartScene: game server 127.0.0.1:$game_port, uid 1001, nickname 飞行员1001
StartScene: loading server state 1 of 4
StartScene: loading server state 4 of 4
StartScene: server state loaded
StartScene: going home
scene stack: scenes/mainMenu"
got=$(printf '%s\n' "$out" | grep -Fx "$want")
[ "$got" = "$want" ] || { echo "--- expected these lines in order:"; printf '%s\n' "$want"; echo "--- got:"; printf '%s\n' "$got"; exit 1; }
