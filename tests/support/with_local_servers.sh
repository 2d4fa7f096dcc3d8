#!/bin/sh
# Runs a desktop command with both local servers on free ports (see
# local_servers.sh): the command's arguments, then "--ops 127.0.0.1:<port>" of
# this run's operations server, so the start scene's chain never reaches a
# server outside the test. Its output and exit code are the command's.
# Arguments: vireth_game_server, vireth_ops_server, source folder, scratch
# folder, then the command and its arguments.
set -u
game=$1 ops=$2 src=$3 scratch=$4
shift 4
rm -rf "$scratch" && mkdir -p "$scratch"
. "$src/tests/support/local_servers.sh"
"$@" --ops "127.0.0.1:$ops_port"
