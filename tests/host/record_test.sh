#!/bin/sh
# A game kept with --record and played again: the winning pilot's run
# (tests/host/pilot_win_input.txt) writes its touches to a file, each after
# the scene line it followed; playing that file against fresh local servers
# goes through the same screens and wins the stage again.
# Arguments: vireth, vireth_game_server, vireth_ops_server, source folder,
# scratch folder.
set -u
vireth=$1 game=$2 ops=$3 src=$4 top=$5
rm -rf "$top" && mkdir -p "$top/first" "$top/again"
play() { # folder, input, more arguments
  dir=$1 input=$2
  shift 2
  scratch=$dir
  . "$src/tests/support/local_servers.sh"
  (cd "$src" && "$vireth" --frames 9000 --writable "$dir/writable" --ops "127.0.0.1:$ops_port" --ops-chain \
     --input "$input" "$@") > "$dir/out.log" 2> "$dir/err.log" || { cat "$dir/out.log" "$dir/err.log"; exit 1; }
  for p in $pids; do kill $p 2>/dev/null; wait $p 2>/dev/null; done
  pids=""
}
play "$top/first" tests/host/pilot_win_input.txt --record "$top/recorded.txt"
play "$top/again" "$top/recorded.txt"
fail=0
for run in first again; do
  grep -qx 'battle: boss enemies/boss_titan shot down' "$top/$run/out.log" || { echo "$run: no win"; fail=1; }
  grep '^scene stack: ' "$top/$run/out.log" > "$top/$run/stack.txt"
done
cat "$top/again/stack.txt"
cmp -s "$top/first/stack.txt" "$top/again/stack.txt" || { echo "the replay went through other screens"; fail=1; }
# Each section of the recording waits for the scene line its touches followed.
grep -qx 'after scene: scenes2/stage' "$top/recorded.txt" || { echo "the recording has no battle section"; fail=1; }
if [ -s "$top/again/err.log" ]; then cat "$top/again/err.log"; echo "the replay reported problems"; fail=1; fi
exit $fail
