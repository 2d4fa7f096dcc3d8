# Sourced by the host's shell tests: starts the local game server and the
# local operations server on free ports, the server list rewritten to name
# this game server, and stops both when the test ends.
# Needs: $game, $ops (the programs), $src (source folder), $scratch (an empty
# folder); $game_data may name another data folder for the game server; with
# new_player=1 it answers as for an account without a role (head 0), with
# guide_done=1 as for a player who has finished the newbie guide.
# Sets: $game_port, $ops_port.
pids=""
trap 'for p in $pids; do kill $p 2>/dev/null; wait $p 2>/dev/null; done' EXIT
# Prints the port a server announces in its log. Waits as long as the server
# lives (a loaded machine can take seconds to start it); only a server that
# exits, or one silent for two minutes, gives up.
port_of() {
  i=0
  while [ $i -lt 1200 ]; do
    p=$(sed -n 's/^vireth_[a-z_]*server listening on 127.0.0.1:\([0-9]*\)$/\1/p' "$1")
    [ -n "$p" ] && { echo "$p"; return 0; }
    kill -0 "$2" 2>/dev/null || return 1
    sleep 0.1
    i=$((i + 1))
  done
  return 1
}
game_data="${game_data:-$src/tests/peers/data}"
if [ "${new_player:-0}" = 1 ]; then
  cp -r "$game_data" "$scratch/game_data"
  sed -i 's/^headerIcon: 1$/headerIcon: 0/' "$scratch/game_data/10000_login.txt"
  grep -qx 'headerIcon: 0' "$scratch/game_data/10000_login.txt" || { echo "the login answer names no head"; exit 1; }
  game_data="$scratch/game_data"
fi
if [ "${guide_done:-0}" = 1 ]; then
  [ -d "$scratch/game_data" ] || cp -r "$game_data" "$scratch/game_data"
  printf '# No paragraph of the newbie guide is left open.\ncommand: 10019\n---\n' > "$scratch/game_data/10019_guides.txt"
  game_data="$scratch/game_data"
fi
"$game" --port 0 --data "$game_data" > "$scratch/game.log" 2>&1 &
game_pid=$!
pids="$pids $game_pid"
game_port=$(port_of "$scratch/game.log" $game_pid) || { echo "the game server did not start"; cat "$scratch/game.log"; exit 1; }
cp -r "$src/tests/peers/ops_data" "$scratch/ops_data"
# The shipped run's update step: an update pack and the answer that names it.
cp -r "$src/tests/peers/ops_update/." "$scratch/ops_data/"
sed -i "s/\"port\":7301/\"port\":$game_port/" "$scratch/ops_data/GetServerList.json"
grep -q "\"port\":$game_port" "$scratch/ops_data/GetServerList.json" || { echo "the server list names no game server"; exit 1; }
"$ops" --port 0 --data "$scratch/ops_data" > "$scratch/ops.log" 2>&1 &
ops_pid=$!
pids="$pids $ops_pid"
ops_port=$(port_of "$scratch/ops.log" $ops_pid) || { echo "the operations server did not start"; cat "$scratch/ops.log"; exit 1; }
