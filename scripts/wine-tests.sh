#!/usr/bin/env bash
# Runs the Windows layer's tests under Wine against a local board server.
#
#     scripts/wine-tests.sh [BUILD_DIR] [gtest options...]
#
# BUILD_DIR is the x86_64 cross build (default build/x86_64 in the source
# tree); it must already hold tests/wine/oriskel_wine_tests.exe:
#
#     cmake -S . -B build/x86_64 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake
#     cmake --build build/x86_64
#
# The exit status is the test program's.
set -u

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$here")

build=${1:-build/x86_64}
[ $# -gt 0 ] && shift
if [ ! -d "$build" ] && [ -d "$root/$build" ]; then
  build="$root/$build"
fi
exe="$build/tests/wine/oriskel_wine_tests.exe"
if [ ! -f "$exe" ]; then
  echo "wine-tests.sh: $exe not found; build the x86_64 cross build first" >&2
  exit 2
fi
exe=$(cd "$(dirname "$exe")" && pwd)/$(basename "$exe")

work=$(mktemp -d "${TMPDIR:-/tmp}/oriskel-wine-tests.XXXXXX") || exit 2
server_pid=
# shellcheck disable=SC2317  # called through the trap
cleanup() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null
    wait "$server_pid" 2>/dev/null
  fi
  if declare -F wine_env_cleanup >/dev/null; then
    wine_env_cleanup
  fi
  if declare -F xvfb_env_cleanup >/dev/null; then
    xvfb_env_cleanup
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The window tests need a display; Wine must start with it.
# shellcheck source=scripts/xvfb-env.sh
. "$here/xvfb-env.sh" || exit 2
# shellcheck source=scripts/wine-env.sh
. "$here/wine-env.sh" || exit 2

# The board server prints "PORT <n>" once it listens.
python3 -u "$root/tools/board_server.py" --port 0 >"$work/server.out" 2>"$work/server.log" &
server_pid=$!
port=
for _ in $(seq 1 100); do
  port=$(sed -n 's/^PORT \([0-9][0-9]*\)$/\1/p' "$work/server.out" 2>/dev/null)
  [ -n "$port" ] && break
  if ! kill -0 "$server_pid" 2>/dev/null; then
    break
  fi
  sleep 0.1
done
if [ -z "$port" ]; then
  echo "wine-tests.sh: the board server did not start:" >&2
  cat "$work/server.log" >&2
  exit 2
fi

export ORISKEL_BOARD_PORT="$port"
# Where the server's fixture threads come from, as Wine sees the folder.
fixtures="$root/tools/fixtures"
export ORISKEL_FIXTURES="Z:${fixtures//\//\\}"
# Japan's time zone, so that Last-Modified really moves when made local.
export TZ=Asia/Tokyo

"$WINE64" "$exe" "$@"
status=$?
# Figures only (ORISKEL_WINE_BENCH=1): what appending to the log costs as it grows.
if [ "${ORISKEL_WINE_BENCH:-}" = 1 ] && [ -f "$(dirname "$exe")/oriskel_log_bench.exe" ]; then
  "$WINE64" "$(dirname "$exe")/oriskel_log_bench.exe"
fi
if [ "$status" -ne 0 ]; then
  echo "wine-tests.sh: the tests failed (status $status); last lines of the board server's log:" >&2
  tail -n 40 "$work/server.log" >&2
fi
exit "$status"
