#!/bin/sh
# The main menu scrolls under a finger in the desktop run, against the local
# game and operations servers (each on a free port): a drag that starts on a
# button scrolls the menu to its bottom without opening that button's screen,
# drags between the buttons scroll it too, and a tap on the last button (VIP)
# opens its screen. Arguments: vireth, vireth_game_server, vireth_ops_server,
# source folder, scratch folder.
set -u
vireth=$1 game=$2 ops=$3 src=$4 scratch=$5
rm -rf "$scratch" && mkdir -p "$scratch"
# A player past the newbie guide (its steps would hold the menu's touches).
guide_done=1
. "$src/tests/support/local_servers.sh"
# The script's copy also takes a picture of the menu's bottom before the last tap.
{ cat "$src/tests/host/main_menu_scroll_input.txt"; echo "100 screenshot $scratch/bottom.png"; } > "$scratch/input.txt"
(cd "$src" && "$vireth" --frames 3000 --writable "$scratch/writable" --ops "127.0.0.1:$ops_port" --ops-chain \
   --input "$scratch/input.txt") > "$scratch/out.log" 2> "$scratch/err.log" || { cat "$scratch/out.log" "$scratch/err.log"; exit 1; }
grep -v 'no animation' "$scratch/out.log"
cat "$scratch/err.log"
fail=0
grep -qxF "scene stack: scenes/mainMenu > vip/vipScene" "$scratch/out.log" || { echo "missing: the VIP screen"; fail=1; }
grep -q "^screenshot: frame [0-9]* -> $scratch/bottom.png\$" "$scratch/out.log" && [ -s "$scratch/bottom.png" ] ||
  { echo "missing: the input script's screenshot"; fail=1; }
# Nothing else opened from the menu: the drags fired no button.
others=$(grep '^scene stack: scenes/mainMenu > ' "$scratch/out.log" | grep -vxF "scene stack: scenes/mainMenu > vip/vipScene")
if [ -n "$others" ]; then echo "opened by a drag: $others"; fail=1; fi
# Every tap was delivered and no wait was left open.
if [ -s "$scratch/err.log" ]; then echo "the run reported problems"; fail=1; fi
exit $fail
