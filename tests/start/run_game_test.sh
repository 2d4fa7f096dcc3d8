#!/bin/sh
# The desktop run from the splash to the main menu: the local game server and
# the local operations server on free ports (the server list is rewritten to
# name this game server), the operations chain tapped through with the host's
# input script, then the connection, the player's state and the main menu.
# Arguments: vireth, vireth_game_server, vireth_ops_server, source folder, scratch.
set -u
vireth=$1 game=$2 ops=$3 src=$4 scratch=$5
rm -rf "$scratch" && mkdir -p "$scratch"
. "$src/tests/support/local_servers.sh"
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
