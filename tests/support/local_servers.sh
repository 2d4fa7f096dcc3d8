# Sourced by the host's shell tests: starts the local game server and the
# local operations server on free ports, the server list rewritten to name
# this game server, and stops both when the test ends.
# Needs: $game, $ops (the programs), $src (source folder), $scratch (an empty
# folder); $game_data may name another data folder for the game server.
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
"$game" --port 0 --data "${game_data:-$src/tests/peers/data}" > "$scratch/game.log" 2>&1 &
game_pid=$!
pids="$pids $game_pid"
game_port=$(port_of "$scratch/game.log" $game_pid) || { echo "the game server did not start"; cat "$scratch/game.log"; exit 1; }
cp -r "$src/tests/peers/ops_data" "$scratch/ops_data"
sed -i "s/\"port\":7301/\"port\":$game_port/" "$scratch/ops_data/GetServerList.json"
grep -q "\"port\":$game_port" "$scratch/ops_data/GetServerList.json" || { echo "the server list names no game server"; exit 1; }
"$ops" --port 0 --data "$scratch/ops_data" > "$scratch/ops.log" 2>&1 &
ops_pid=$!
pids="$pids $ops_pid"
ops_port=$(port_of "$scratch/ops.log" $ops_pid) || { echo "the operations server did not start"; cat "$scratch/ops.log"; exit 1; }
