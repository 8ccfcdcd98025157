#!/usr/bin/env bash
# Sets up the machine, builds Oriskel and runs it under Wine.
#
#   scripts/run.sh            demo: watches a thread of the local board server
#                             that grows by a response every few seconds, ends
#                             after about 40 s and goes on in a next thread
#   scripts/run.sh ADDRESS    watches the thread page at ADDRESS (the other
#                             settings of earlier runs stay)
#
# The program lives in the notification area: it starts hidden with only its
# tray icon. With a display (DISPLAY set) it runs until you close its window;
# click the tray icon to open it. Without a display it runs on a private X
# server: the script opens the window, lets checks run (the demo until the
# watch has moved to the next thread and checked it, at most three minutes),
# saves a screenshot and closes the program again.
#   ORISKEL_DEMO_SECONDS   how long the run without a display lasts instead
#                          (default with ADDRESS: 20)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/setup.sh || exit 1
bash scripts/build.sh x86_64 || exit 1

# The program keeps setting.ini beside itself: it runs from build/run.
run_dir=$root/build/run
mkdir -p "$run_dir/wave"
cp build/x86_64/win32/oriskel.exe "$run_dir/"
cp build/x86_64/win32/wave/se_c05.wav "$run_dir/wave/"

work=$(mktemp -d "${TMPDIR:-/tmp}/oriskel-run.XXXXXX")
# shellcheck source=board-server.sh
. scripts/board-server.sh
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  board_server_stop
  declare -F wine_env_cleanup >/dev/null && wine_env_cleanup
  declare -F xvfb_env_cleanup >/dev/null && xvfb_env_cleanup
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

headless=
if [ -z "${DISPLAY:-}" ]; then
  headless=1
  # shellcheck source=xvfb-env.sh
  . scripts/xvfb-env.sh || exit 1
fi
# shellcheck source=wine-env.sh
. scripts/wine-env.sh || exit 1

# Without a display the window is opened and read through a small probe,
# built before the demo's thread starts to grow.
if [ -n "$headless" ]; then
  x86_64-w64-mingw32-g++-posix -municode -static -O2 tests/e2e/probe.cpp -o "$work/probe.exe" -luser32 -lpsapi || exit 1
fi

address=${1:-}
if [ -z "$address" ]; then
  board_server_start "$work" --demo --demo-interval 3 --demo-limit 15 || exit 1
  port=$BOARD_SERVER_PORT
  address="http://127.0.0.1:$port/test/read.cgi/test/1000000001/"
  echo "run: demo board server on 127.0.0.1:$port"
  # The demo's settings: this thread, a check every 5 seconds, two watched
  # names; the thread's end is detected and its next thread followed (the
  # demo thread ends after about 40 s).
  printf '[dat]\r\nurl=%s\r\n\r\n[timer]\r\ninterval=5000\r\n\r\n[find]\r\nname1=%s\r\nname2=%s\r\n\r\n[thread]\r\nend=1\r\nnext=2\r\n\r\n' \
    "$address" "$(printf '観測者' | iconv -f UTF-8 -t CP932)" "$(printf '◆Oriskel' | iconv -f UTF-8 -t CP932)" \
    >"$run_dir/setting.ini"
fi
if [ -n "${1:-}" ]; then
  # Keep the settings of earlier runs; only the watched address changes.
  python3 - "$run_dir/setting.ini" "$address" <<'PY'
import codecs, os, sys
path, address = sys.argv[1], sys.argv[2]
data = open(path, "rb").read() if os.path.exists(path) else b""
for bom, enc in ((codecs.BOM_UTF8, "utf-8"), (codecs.BOM_UTF16_LE, "utf-16-le"), (codecs.BOM_UTF16_BE, "utf-16-be")):
    if data.startswith(bom):
        break
else:
    bom, enc = b"", "cp932"
lines = data[len(bom):].decode(enc, errors="replace").splitlines()
out, section, done = [], "", False
for line in lines:
    s = line.strip()
    if s.startswith("[") and s.endswith("]"):
        if section == "dat" and not done:
            out.append("url=" + address)
            done = True
        section = s[1:-1].strip().lower()
    elif section == "dat" and s.split("=", 1)[0].strip().lower() == "url":
        if not done:
            out.append("url=" + address)
            done = True
        continue
    out.append(line)
if not done:
    if section != "dat":
        out += ["", "[dat]"]
    out.append("url=" + address)
open(path, "wb").write(bom + ("\r\n".join(out) + "\r\n").encode(enc, errors="replace"))
PY
fi
echo "run: Oriskel watches $address"

if [ -z "$headless" ]; then
  echo "run: Oriskel starts in the notification area: click its tray icon to open the window"
  "$WINE64" "$run_dir/oriskel.exe"
  exit $?
fi

# No display of our own: open the window, let it check, take a picture.
probe() { timeout 60 "$WINE64" "$work/probe.exe" "$@" | tr -d '\r'; }
"$WINE64" "$run_dir/oriskel.exe" &
app_pid=$!
probe wait-window 30 >/dev/null || { echo "run: the window did not appear"; exit 1; }
probe tray-click >/dev/null
if [ -z "${1:-}" ] && [ -z "${ORISKEL_DEMO_SECONDS:-}" ]; then
  # The demo runs until its thread has ended and the watch has moved to the
  # next thread and checked it (at most three minutes).
  echo "run: the window is open on the private display $DISPLAY; checking until the demo thread ends and the next one is watched"
  moved_and_checked() {
    probe get-text 102 | awk '/次スレへ移動/ {moved = 1} moved && /新着有!/ {found = 1} END {exit !found}'
  }
  deadline=$((SECONDS + 180))
  until moved_and_checked; do
    if [ "$SECONDS" -ge "$deadline" ]; then
      echo "run: no move to the next thread within 180 s"
      break
    fi
    sleep 2
  done
else
  seconds=${ORISKEL_DEMO_SECONDS:-20}
  echo "run: the window is open on the private display $DISPLAY; checking for ${seconds} s"
  sleep "$seconds"
fi
echo
echo "---- the log ----"
probe get-text 102
echo "-----------------"
shot=$run_dir/screenshot.png
import -window root "$shot" 2>/dev/null && echo "run: screenshot of the window: $shot"
probe close 30 >/dev/null
wait "$app_pid" 2>/dev/null
app_pid=
echo "run: closed; settings are in $run_dir/setting.ini"
