#!/bin/sh
# A player's walk in the desktop run (host/play_stage_input.txt) against the
# local game and operations servers, each on a free port: from the start
# scene through the main menu, the chapter map, the first stage's entry
# screen and the sortie into the stage's battle (won), its result screen, back to
# the main menu and into the hangar. Arguments: vireth,
# vireth_game_server, vireth_ops_server, source folder, scratch folder.
set -u
vireth=$1 game=$2 ops=$3 src=$4 scratch=$5
rm -rf "$scratch" && mkdir -p "$scratch"
. "$src/tests/support/local_servers.sh"
(cd "$src" && "$vireth" --frames 14000 --writable "$scratch/writable" --ops "127.0.0.1:$ops_port" --ops-chain \
   --input host/play_stage_input.txt) > "$scratch/out.log" 2> "$scratch/err.log" || { cat "$scratch/out.log" "$scratch/err.log"; exit 1; }
grep -v 'no animation' "$scratch/out.log"
cat "$scratch/err.log"
fail=0
for line in "StartScene: game server 127.0.0.1:$game_port, uid 1001, nickname 飞行员1001" \
            "scene stack: scenes/mainMenu" \
            "scene stack: scenes/mainMenu > scenes/stageSelect" \
            "scene stack: scenes/mainMenu > scenes/stageSelect > uic/stageInfo" \
            "scene stack: scenes/mainMenu > scenes/stageSelect > uic/stageInfo > scenes/planeSelectForAttack" \
            "scene stack: scenes/mainMenu > scenes/stageSelect > uic/stageInfo > scenes/planeSelectForAttack > scenes2/stage" \
            "scene: scenes2/stage" \
            "battle: boss enemies/boss_titan shot down" \
            "scene stack: scenes/mainMenu > scenes/stageSelect > uic/stageInfo > scenes/planeSelectForAttack > stageResult/stageResult" \
            "scene stack: scenes/mainMenu > scenes/planeSelect"; do
  grep -qxF "$line" "$scratch/out.log" || { echo "missing: $line"; fail=1; }
done
# Every tap was delivered and no wait was left open.
if [ -s "$scratch/err.log" ]; then echo "the run reported problems"; fail=1; fi
exit $fail
