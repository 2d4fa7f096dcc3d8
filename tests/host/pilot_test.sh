#!/bin/sh
# The first stage fought to its end by a scripted pilot in the desktop run,
# against the local game and operations servers on free ports: "win" plays
# tests/host/pilot_win_input.txt (the boss is shot down, the result screen
# shows the win, its stars, the score, the gold and the items the report's
# reply gave; the report goes once), "lose" plays tests/host/pilot_lose_input.txt (the
# plane is lost, the paid revive is taken once, the next plane comes with its
# bomb and is lost too; the result screen shows the loss), "pause" plays
# tests/host/pilot_pause_input.txt (the pause dialog shows, the battle stands
# still and resumes, then the dialog's quit leaves it for the result screen's
# loss). Everything is read
# from the lines the game prints and the labels of the result screen.
# Arguments: win|lose|pause, vireth, vireth_game_server, vireth_ops_server, source
# folder, scratch folder.
set -u
mode=$1 vireth=$2 game=$3 ops=$4 src=$5 scratch=$6
rm -rf "$scratch" && mkdir -p "$scratch"
. "$src/tests/support/local_servers.sh"
(cd "$src" && "$vireth" --frames 20000 --writable "$scratch/writable" --ops "127.0.0.1:$ops_port" --ops-chain \
   --input "tests/host/pilot_${mode}_input.txt") > "$scratch/out.log" 2> "$scratch/err.log" ||
  { cat "$scratch/out.log" "$scratch/err.log"; exit 1; }
# The game server prints how many requests of each command it had as it stops.
kill "$game_pid"; wait "$game_pid" 2>/dev/null
grep -E '^(battle|stage|scene stack|label|button|text|bar) ' "$scratch/out.log"
grep '^command ' "$scratch/game.log"
cat "$scratch/err.log"
fail=0
has() { grep -qxF "$1" "$2" || { echo "missing: $1"; fail=1; }; }
lacks() { ! grep -qF "$1" "$2" || { echo "unexpected: $1"; fail=1; }; }
count() { n=$(grep -cxF "$2" "$3"); [ "$n" -eq "$1" ] || { echo "$n times (not $1): $2"; fail=1; }; }
result="scene stack: scenes/mainMenu > scenes/stageSelect > uic/stageInfo > scenes/planeSelectForAttack > stageResult/stageResult"
has "scene: scenes2/stage" "$scratch/out.log"
has "$result" "$scratch/out.log"
score=$(sed -n 's/^battle: \(won\|lost\), score \([0-9]*\)$/\2/p' "$scratch/out.log")
[ -n "$score" ] || [ "$mode" = pause ] || { echo "the battle did not end"; fail=1; }
if [ "$mode" = pause ]; then
  has "label text_pause: 暂停" "$scratch/out.log"
  has "button btn_resume: 继续战斗 (bright style 0)" "$scratch/out.log"
  has "button btn_quit: 退出战斗 (bright style 0)" "$scratch/out.log"
  # The dialog is shown once at the first labels, gone at the second.
  count 1 "label text_pause: 暂停" "$scratch/out.log"
  lacks "battle: " "$scratch/out.log"
  has "label text_lose: 失败" "$scratch/out.log"
  lacks "command 20102" "$scratch/game.log"
elif [ "$mode" = win ]; then
  has "battle: boss enemies/boss_titan shot down" "$scratch/out.log"
  lacks "battle: plane lost" "$scratch/out.log"
  has "label text_win: 胜利" "$scratch/out.log"
  lacks "label text_lose" "$scratch/out.log"
  # A win of at least one star (the HP left gives two or three).
  has "button star_1:  (bright style 1)" "$scratch/out.log"
  has "button star_2:  (bright style 1)" "$scratch/out.log"
  has "label score_number: $score" "$scratch/out.log"
  # The report's reply moves the gold from 12000 to 12100; the experience of
  # the stage and of the role.
  has "label gold_number: 100" "$scratch/out.log"
  has "label plane_exp_get: +60" "$scratch/out.log"
  has "label player_exp_get: +6" "$scratch/out.log"
  # The items the reply brought, one row each in the result's item list:
  # the 15 iron and the 100 gold.
  has "label text_item_count: 15" "$scratch/out.log"
  has "label text_item_count: 100" "$scratch/out.log"
  has "command 20102: 1 request(s)" "$scratch/game.log"
  lacks "command 20105" "$scratch/game.log"
else
  count 2 "battle: plane lost" "$scratch/out.log"
  has "text : 是否花费50钻石复活？（本局还有1次复活机会）" "$scratch/out.log"
  count 1 "battle: bomb" "$scratch/out.log"
  lacks "shot down" "$scratch/out.log"
  has "label text_lose: 失败" "$scratch/out.log"
  lacks "label text_win" "$scratch/out.log"
  has "label gold_number: 0" "$scratch/out.log"
  # One paid revive; a lost normal stage reports nothing.
  has "command 20105: 1 request(s)" "$scratch/game.log"
  lacks "command 20102" "$scratch/game.log"
fi
# Every event was delivered and no wait was left open.
if [ -s "$scratch/err.log" ]; then echo "the run reported problems"; fail=1; fi
exit $fail
