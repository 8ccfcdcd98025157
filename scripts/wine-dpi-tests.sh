#!/usr/bin/env bash
# Runs the resolution tests of the Windows layer (Dpi.*) under Wine on a
# screen of 144 dots per inch (150 %): a fresh Wine prefix whose LogPixels is
# 144, on a private X display. They check that the main window's layout and
# fonts are one and a half times the design and that the character-art
# view's measured widths still add up to the widths it reports and paints.
#
#     scripts/wine-dpi-tests.sh [BUILD_DIR] [--screenshot FILE]
#
# BUILD_DIR is the x86_64 cross build (default build/x86_64). With
# --screenshot, it also opens oriskel.exe at that resolution on a demo thread
# of the local board server, lets a few checks run and saves a picture of the
# screen to FILE. The exit status is the tests' (or 1 when the picture could
# not be taken).
set -u

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$here")

build=build/x86_64
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then
  build=$1
  shift
fi
shot=
while [ $# -gt 0 ]; do
  case "$1" in
    --screenshot) shot=${2:?--screenshot needs a file}; shift 2 ;;
    *) echo "wine-dpi-tests.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
if [ ! -d "$build" ] && [ -d "$root/$build" ]; then
  build="$root/$build"
fi
exe="$build/tests/wine/oriskel_wine_tests.exe"
if [ ! -f "$exe" ]; then
  echo "wine-dpi-tests.sh: $exe not found; build the x86_64 cross build first" >&2
  exit 2
fi
exe=$(cd "$(dirname "$exe")" && pwd)/$(basename "$exe")
[ -n "$shot" ] && shot=$(cd "$(dirname "$shot")" && pwd)/$(basename "$shot")

work=$(mktemp -d "${TMPDIR:-/tmp}/oriskel-dpi-tests.XXXXXX") || exit 2
# shellcheck source=scripts/board-server.sh
. "$here/board-server.sh"
app_pid=
# shellcheck disable=SC2317  # called through the trap
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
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

# A screen that holds the whole window at 150 % (1320 x 698 and its frame):
# a window is kept no larger than the screen.
export XVFB_ENV_SCREEN=1600x900x24
# shellcheck source=scripts/xvfb-env.sh
. "$here/xvfb-env.sh" || exit 2
# A prefix of its own: the resolution is read when a program starts.
unset ORISKEL_WINEPREFIX
# shellcheck source=scripts/wine-env.sh
. "$here/wine-env.sh" || exit 2

# The screen's resolution: the user's setting and the one the font system
# starts with. The server is started again so that every program reads it.
for key in 'HKCU\Control Panel\Desktop' 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts'; do
  if ! "$WINE64" reg add "$key" /v LogPixels /t REG_DWORD /d 144 /f >>"$work/reg.log" 2>&1; then
    echo "wine-dpi-tests.sh: cannot set LogPixels under $key; see $work/reg.log" >&2
    cat "$work/reg.log" >&2
    exit 2
  fi
done
"$WINESERVER" -k >/dev/null 2>&1
"$WINESERVER" -p || exit 2

export ORISKEL_EXPECT_DPI=144
"$WINE64" "$exe" --gtest_filter='Dpi.*'
status=$?

if [ -n "$shot" ]; then
  board_server_start "$work" --demo --demo-interval 2 || exit 1
  run_dir=$work/run
  mkdir -p "$run_dir"
  cp "$build/win32/oriskel.exe" "$run_dir/"
  address="http://127.0.0.1:$BOARD_SERVER_PORT/test/read.cgi/test/1000000001/"
  # The window opens at its design size, scaled: sizes in the settings file
  # are at 96 dpi.
  printf '[dat]\r\nurl=%s\r\n\r\n[timer]\r\ninterval=3000\r\n\r\n[find]\r\nname1=%s\r\n\r\n' \
    "$address" "$(printf '観測者' | iconv -f UTF-8 -t CP932)" >"$run_dir/setting.ini"
  x86_64-w64-mingw32-g++-posix -municode -static -O2 "$root/tests/e2e/probe.cpp" -o "$work/probe.exe" -luser32 -lpsapi ||
    exit 1
  probe() { timeout 60 "$WINE64" "$work/probe.exe" "$@" | tr -d '\r'; }
  "$WINE64" "$run_dir/oriskel.exe" &
  app_pid=$!
  probe wait-window 30 >/dev/null || { echo "wine-dpi-tests.sh: the window did not appear" >&2; exit 1; }
  probe tray-click >/dev/null
  # A few timed checks fill the list and show the newest response.
  for _ in $(seq 1 40); do
    probe get-text 102 | grep -q 'LastModified' && break
    sleep 0.5
  done
  sleep 1  # the picture only: let the pane paint
  # The window only: it sits at the screen's top left corner.
  # The window only (its frame drawn by the window manager included).
  geometry=$(probe rect | awk 'NF == 4 {print ($3 - $1) "x" ($4 - $2) "+" ($1 < 0 ? 0 : $1) "+" ($2 < 0 ? 0 : $2)}')
  import -window root ${geometry:+-crop "$geometry"} "$shot" || { echo "wine-dpi-tests.sh: no screenshot" >&2; exit 1; }
  echo "wine-dpi-tests.sh: screenshot at 144 dpi: $shot"
  probe close 30 >/dev/null
  wait "$app_pid" 2>/dev/null
  app_pid=
fi
exit "$status"
