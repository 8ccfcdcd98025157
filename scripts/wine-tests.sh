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
# shellcheck source=scripts/board-server.sh
. "$here/board-server.sh"
# shellcheck disable=SC2317  # called through the trap
cleanup() {
  board_server_stop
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

# Before Wine starts (a prefix may read the system's roots once): HTTPS,
# the same boards with a certificate of the trusted test authority,
# one for another host and one from an untrusted authority. Without the
# authority (not root, no openssl) the HTTPS tests are skipped.
# shellcheck source=scripts/test-ca.sh
. "$here/test-ca.sh"
tls=()
if test_ca_certificates "$work"; then
  for name in good wronghost untrusted; do
    tls+=(--tls "$TEST_CA_DIR/$name.pem" "$TEST_CA_DIR/$name-key.pem")
  done
else
  echo "wine-tests.sh: no test certificate authority; the HTTPS tests are skipped" >&2
fi
# The window tests need a display; Wine must start with it.
# shellcheck source=scripts/xvfb-env.sh
. "$here/xvfb-env.sh" || exit 2
# shellcheck source=scripts/wine-env.sh
. "$here/wine-env.sh" || exit 2

# One more plain HTTP port: another address of the same boards, where a
# moved dat is found.
board_server_start "$work" "${tls[@]}" --extra-http 1 || exit 2
port=$BOARD_SERVER_PORT
export ORISKEL_BOARD_EXTRA_PORT="$BOARD_SERVER_EXTRA_PORTS"

export ORISKEL_BOARD_PORT="$port"
# The HTTPS ports: trusted, another host's certificate, untrusted authority.
export ORISKEL_BOARD_TLS_PORTS="${BOARD_SERVER_TLS_PORTS:-}"
# Where the server's fixture threads come from, as Wine sees the folder.
fixtures="$root/tools/fixtures"
export ORISKEL_FIXTURES="Z:${fixtures//\//\\}"
# Japan's time zone, so that Last-Modified really moves when made local.
export TZ=Asia/Tokyo

"$WINE64" "$exe" "$@"
status=$?
# The C host of the embeddable view (knows only include/OriskelAAEdit.h;
# ends with "N passed, N failed"). ORISKEL_SKIP_VIEW_HOST=1 leaves it out.
host="$(dirname "$exe")/oriskel_view_host_test.exe"
if [ "${ORISKEL_SKIP_VIEW_HOST:-}" != 1 ]; then
  if [ -f "$host" ]; then
    "$WINE64" "$host"
    host_status=$?
    if [ "$host_status" -ne 0 ]; then
      echo "wine-tests.sh: the view host test failed (status $host_status)" >&2
      [ "$status" -eq 0 ] && status=$host_status
    fi
  else
    echo "wine-tests.sh: $host not found" >&2
    [ "$status" -eq 0 ] && status=2
  fi
  # The documentation's smallest embedder, as a user would run it.
  example="$build/docs/examples/aa_host.exe"
  if [ -f "$example" ]; then
    if "$WINE64" "$example" --check; then
      echo "1 passed, 0 failed (aa_host --check)"
    else
      echo "0 passed, 1 failed (aa_host --check)"
      [ "$status" -eq 0 ] && status=1
    fi
  fi
fi
# Figures only (ORISKEL_WINE_BENCH=1): what appending to the log costs as it grows.
if [ "${ORISKEL_WINE_BENCH:-}" = 1 ] && [ -f "$(dirname "$exe")/oriskel_log_bench.exe" ]; then
  "$WINE64" "$(dirname "$exe")/oriskel_log_bench.exe"
fi
# Figures only (ORISKEL_WINE_BENCH=1): one repaint of the character-art view
# over a short and a long document.
if [ "${ORISKEL_WINE_BENCH:-}" = 1 ] && [ -f "$(dirname "$exe")/oriskel_paint_bench.exe" ]; then
  "$WINE64" "$(dirname "$exe")/oriskel_paint_bench.exe"
fi
# Figures (ORISKEL_WINE_BENCH=1): edits with their repaint in the view
# against Wine's EDIT and RichEdit controls. The bench also checks that every
# edit changed each control's text as it should: when one did not, it fails,
# and so does this run.
if [ "${ORISKEL_WINE_BENCH:-}" = 1 ] && [ -f "$(dirname "$exe")/oriskel_edit_bench.exe" ]; then
  "$WINE64" "$(dirname "$exe")/oriskel_edit_bench.exe"
  bench_status=$?
  if [ "$bench_status" -ne 0 ]; then
    echo "wine-tests.sh: the edit bench failed (status $bench_status)" >&2
    [ "$status" -eq 0 ] && status=$bench_status
  fi
fi
# Figures only (ORISKEL_WINE_BENCH=1): the memory 100,000 lines take in the
# view against EDIT.
if [ "${ORISKEL_WINE_BENCH:-}" = 1 ] && [ -f "$(dirname "$exe")/oriskel_view_memory_bench.exe" ]; then
  "$WINE64" "$(dirname "$exe")/oriskel_view_memory_bench.exe"
fi
# Figures only (ORISKEL_WINE_BENCH=1): memory over a long watch, the program
# beside a bare edit control fed the same log. A short run by default;
# ORISKEL_MEMORY_CHECKS=4000 gives the long one.
if [ "${ORISKEL_WINE_BENCH:-}" = 1 ] && [ -f "$(dirname "$exe")/oriskel_memory_bench.exe" ]; then
  "$WINE64" "$(dirname "$exe")/oriskel_memory_bench.exe"
fi
if [ "$status" -ne 0 ]; then
  echo "wine-tests.sh: the tests failed (status $status); last lines of the board server's log:" >&2
  tail -n 40 "$work/server.log" >&2
fi
exit "$status"
