#!/usr/bin/env bash
# Sets up the machine, builds the Windows program and runs the thread monitor
# under Wine against the local board server in demo mode: a thread that grows
# by a response every few seconds, some of them under watched names.
#   scripts/run.sh [ADDRESS]        watch ADDRESS instead of the demo thread
#   ORISKEL_CHECKS   number of checks (default 4), ORISKEL_EVERY seconds apart (default 6)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/setup.sh || exit 1
bash scripts/build.sh x86_64 || exit 1

work=$(mktemp -d "${TMPDIR:-/tmp}/oriskel-run.XXXXXX")
server_pid=
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  declare -F wine_env_cleanup >/dev/null && wine_env_cleanup
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# shellcheck source=wine-env.sh
. scripts/wine-env.sh || exit 1

address=${1:-}
if [ -z "$address" ]; then
  python3 -u tools/board_server.py --port 0 --demo --demo-interval 3 >"$work/server.out" 2>"$work/server.log" &
  server_pid=$!
  for _ in $(seq 1 100); do
    port=$(sed -n 's/^PORT \([0-9][0-9]*\)$/\1/p' "$work/server.out")
    [ -n "$port" ] && break
    sleep 0.1
  done
  [ -n "${port:-}" ] || { echo "run: the demo board server did not start"; cat "$work/server.log"; exit 1; }
  address="http://127.0.0.1:$port/test/read.cgi/test/1000000001/"
  echo "run: demo board server on 127.0.0.1:$port"
fi

echo "run: watching $address (names: 観測者, ◆Oriskel)"
echo
"$WINE64" build/x86_64/tools/oriskel-monitor.exe "$address" \
  --every "${ORISKEL_EVERY:-6}" --checks "${ORISKEL_CHECKS:-4}" --name "観測者" --name "◆Oriskel"
