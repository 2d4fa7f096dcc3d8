#!/bin/sh
# A new player's tour in the desktop run (host/tour_input.txt) against the
# local game and operations servers, each on a free port, from an empty
# writable folder: the start-up chain with its update step, role creation,
# the guide's first paragraph, the first stage and its result, then every
# screen of the main menu entered and left by taps, with a purchase or an
# upgrade where a screen has one. It leaves one screenshot per screen in
# SCRATCH/shots and fails on an unknown command, a missing file or element, a
# fallback box in a picture, or a screen whose line is not printed.
# Arguments: vireth, vireth_game_server, vireth_ops_server, source folder,
# scratch folder.
set -u
vireth=$1 game=$2 ops=$3 src=$4 scratch=$5
rm -rf "$scratch" && mkdir -p "$scratch/shots"
new_player=1
. "$src/tests/support/local_servers.sh"
sed "s|SHOTS/|$scratch/shots/|" "$src/host/tour_input.txt" > "$scratch/tour_input.txt"
(cd "$src" && "$vireth" --frames 40000 --writable "$scratch/writable" --ops "127.0.0.1:$ops_port" --ops-chain \
   --input "$scratch/tour_input.txt") > "$scratch/out.log" 2> "$scratch/err.log" || { cat "$scratch/out.log" "$scratch/err.log"; exit 1; }
grep -v 'no animation' "$scratch/out.log"
cat "$scratch/err.log"
fail=0
# What the player sees, screen by screen: each line is printed once it shows.
while IFS= read -r line; do
  case "$line" in ''|'#'*) continue ;; esac
  grep -qxF "$line" "$scratch/out.log" || { echo "missing: $line"; fail=1; }
done < "$src/tests/host/tour_lines.txt"
# No command, file or element the run asked for was missing, nothing went
# unparsed, and every picture drew all it held.
if grep -n -e 'unknown command' -e 'no such file' -e 'cannot read' -e 'cannot open' -e 'missing' \
     -e 'not found' -e 'no element data' -e 'no widget' -e 'does not parse' -e 'parse fail' \
     -e '^fallback: ' -e '^tip: err:' "$scratch/out.log"; then
  echo "the run reported the problems above"; fail=1
fi
shots=$(ls "$scratch/shots" | wc -l)
[ "$shots" -ge 20 ] || { echo "only $shots screenshots"; fail=1; }
# Every tap was delivered and no wait was left open.
if [ -s "$scratch/err.log" ]; then echo "the run reported problems"; fail=1; fi
exit $fail
