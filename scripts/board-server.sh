# The local board server for tests and the demo. Source it, do not run it:
#
#     . scripts/board-server.sh
#     board_server_start "$work" [--demo ...] || exit 2
#     ... uses $BOARD_SERVER_PORT ...
#     board_server_stop
#
# board_server_start runs tools/board_server.py on a free port of 127.0.0.1,
# with its output in the given folder, and waits (at most 10 s) until it
# listens. It sets BOARD_SERVER_PID and BOARD_SERVER_PORT, or prints the
# server's log and fails. With "--tls CERT KEY" options it also waits for
# their HTTPS ports and sets BOARD_SERVER_TLS_PORTS (space-separated, in the
# order of the options); with "--extra-http N" for their plain HTTP ports, in
# BOARD_SERVER_EXTRA_PORTS.

# shellcheck shell=bash

_board_server_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

board_server_start() {
  local dir=$1 i arg prev= tls=0 extra=0
  shift
  for arg in "$@"; do
    [ "$arg" = --tls ] && tls=$((tls + 1))
    [ "$prev" = --extra-http ] && extra=$arg
    prev=$arg
  done
  python3 -u "$_board_server_root/tools/board_server.py" --port 0 "$@" >"$dir/server.out" 2>"$dir/server.log" &
  BOARD_SERVER_PID=$!
  BOARD_SERVER_PORT=
  BOARD_SERVER_TLS_PORTS=
  BOARD_SERVER_EXTRA_PORTS=
  for i in $(seq 1 100); do
    BOARD_SERVER_PORT=$(sed -n 's/^PORT \([0-9][0-9]*\)$/\1/p' "$dir/server.out" 2>/dev/null)
    BOARD_SERVER_TLS_PORTS=$(sed -n 's/^TLS_PORT \([0-9][0-9]*\)$/\1/p' "$dir/server.out" 2>/dev/null | tr '\n' ' ')
    BOARD_SERVER_TLS_PORTS=${BOARD_SERVER_TLS_PORTS% }
    BOARD_SERVER_EXTRA_PORTS=$(sed -n 's/^EXTRA_PORT \([0-9][0-9]*\)$/\1/p' "$dir/server.out" 2>/dev/null | tr '\n' ' ')
    BOARD_SERVER_EXTRA_PORTS=${BOARD_SERVER_EXTRA_PORTS% }
    if [ -n "$BOARD_SERVER_PORT" ] && [ "$(echo "$BOARD_SERVER_TLS_PORTS" | wc -w)" -eq "$tls" ] &&
      [ "$(echo "$BOARD_SERVER_EXTRA_PORTS" | wc -w)" -eq "$extra" ]; then
      return 0
    fi
    kill -0 "$BOARD_SERVER_PID" 2>/dev/null || break
    sleep 0.1
  done
  echo "board-server.sh: the board server did not start:" >&2
  cat "$dir/server.log" >&2
  board_server_stop
  return 1
}

board_server_stop() {
  if [ -n "${BOARD_SERVER_PID:-}" ]; then
    kill "$BOARD_SERVER_PID" 2>/dev/null
    wait "$BOARD_SERVER_PID" 2>/dev/null
  fi
  BOARD_SERVER_PID=
  return 0
}
