#!/bin/sh
# The desktop run goes through the operations SDK's chain against the local
# operations server and ends with the game server and account it names (both
# servers on free ports). Arguments: vireth, vireth_game_server,
# vireth_ops_server, source folder, scratch.
set -u
vireth=$1 game=$2 ops=$3 src=$4 scratch=$5
rm -rf "$scratch" && mkdir -p "$scratch"
. "$src/tests/support/local_servers.sh"
out=$(cd "$src" && "$vireth" --frames 300 --writable "$scratch/writable" --ops "127.0.0.1:$ops_port" --ops-chain \
      --input host/ops_chain_input.txt) || { printf '%s\n' "$out"; exit 1; }
printf '%s\n' "$out"
printf '%s\n' "$out" | grep -qx "StartScene: game server 127.0.0.1:$game_port, uid 1001, nickname 飞行员1001" || exit 1
# The chain's update step downloads the operations server's update pack and applies it.
printf '%s\n' "$out" | grep -qx "TVXOp_ResourceApi: update pack applied, 1 file(s)" || { echo "no update step"; exit 1; }
