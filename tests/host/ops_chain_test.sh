#!/bin/sh
# The desktop run goes through the operations SDK's chain against the local
# operations server (on a free port) and ends with the bundled game server
# and account. Arguments: vireth, vireth_ops_server, source folder, scratch.
set -u
vireth=$1 ops=$2 src=$3 scratch=$4
rm -rf "$scratch" && mkdir -p "$scratch"
"$ops" --port 0 --data "$src/tests/peers/ops_data" > "$scratch/ops.log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null; wait $pid 2>/dev/null' EXIT
port=""
for _ in 1 2 3 4 5 6 7 8 9 10; do
  port=$(sed -n 's/^vireth_ops_server listening on 127.0.0.1:\([0-9]*\)$/\1/p' "$scratch/ops.log")
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { echo "the operations server did not start"; cat "$scratch/ops.log"; exit 1; }
out=$(cd "$src" && "$vireth" --frames 300 --writable "$scratch/writable" --ops "127.0.0.1:$port" --ops-chain \
      --input host/ops_chain_input.txt) || { printf '%s\n' "$out"; exit 1; }
printf '%s\n' "$out"
printf '%s\n' "$out" | grep -qx 'StartScene: game server 127.0.0.1:7301, uid 1001, nickname 飞行员1001'
