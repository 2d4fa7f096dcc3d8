#!/bin/sh
# A player's walk in the desktop run (host/play_stage_input.txt) against the
# local game and operations servers, each on a free port: from the start
# scene through the main menu, the chapter map, the first stage's entry
# screen and the sortie into the stage's battle. Arguments: vireth,
# vireth_game_server, vireth_ops_server, source folder, scratch folder.
set -u
vireth=$1 game=$2 ops=$3 src=$4 scratch=$5
rm -rf "$scratch" && mkdir -p "$scratch"
pids=""
trap 'for p in $pids; do kill $p 2>/dev/null; done; for p in $pids; do wait $p 2>/dev/null; done' EXIT
# The port a server prints once it listens.
listening() {
  for _ in $(seq 1 50); do
    port=$(sed -n "s/^$1 listening on 127.0.0.1:\([0-9]*\)$/\1/p" "$2")
    [ -n "$port" ] && { echo "$port"; return 0; }
    sleep 0.1
  done
  return 1
}
"$game" --port 0 --data "$src/tests/peers/data" > "$scratch/game.log" 2>&1 &
pids="$pids $!"
gport=$(listening vireth_game_server "$scratch/game.log") || { echo "the game server did not start"; cat "$scratch/game.log"; exit 1; }
# The operations server names that game server.
cp -r "$src/tests/peers/ops_data" "$scratch/ops_data"
sed -i "s/\"port\":7301/\"port\":$gport/" "$scratch/ops_data/GetServerList.json"
"$ops" --port 0 --data "$scratch/ops_data" > "$scratch/ops.log" 2>&1 &
pids="$pids $!"
oport=$(listening vireth_ops_server "$scratch/ops.log") || { echo "the operations server did not start"; cat "$scratch/ops.log"; exit 1; }
(cd "$src" && "$vireth" --frames 2000 --writable "$scratch/writable" --ops "127.0.0.1:$oport" --ops-chain \
   --input host/play_stage_input.txt) > "$scratch/out.log" 2> "$scratch/err.log" || { cat "$scratch/out.log" "$scratch/err.log"; exit 1; }
grep -v 'no animation' "$scratch/out.log"
cat "$scratch/err.log"
fail=0
for line in "StartScene: game server 127.0.0.1:$gport, uid 1001, nickname 飞行员1001" \
            "scene stack: scenes/mainMenu" \
            "scene stack: scenes/mainMenu > scenes/stageSelect" \
            "scene stack: scenes/mainMenu > scenes/stageSelect > uic/stageInfo" \
            "scene stack: scenes/mainMenu > scenes/stageSelect > uic/stageInfo > scenes/planeSelectForAttack" \
            "scene stack: scenes/mainMenu > scenes/stageSelect > uic/stageInfo > scenes/planeSelectForAttack > scenes2/stage" \
            "scene: scenes2/stage"; do
  grep -qxF "$line" "$scratch/out.log" || { echo "missing: $line"; fail=1; }
done
# Every tap was delivered and no wait was left open.
if [ -s "$scratch/err.log" ]; then echo "the run reported problems"; fail=1; fi
exit $fail
