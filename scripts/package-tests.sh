#!/usr/bin/env bash
# Tests of the archives a Windows user downloads (scripts/package.sh):
#
#     scripts/package-tests.sh [DIST]          (default dist/)
#
# 1. Both archives: layout, guide (UTF-8 with BOM, CR LF), chime, and the
#    program's headers: machine (x86-64 or i386), GUI subsystem, stripped,
#    only DLLs of Windows itself imported, PE time stamp SOURCE_DATE_EPOCH,
#    version resource = the project version. The view's archives
#    (oriskel-aaedit-*): their files, and objdump -p of each DLL: plain
#    export names, imports from DLLs of Windows only. The 32-bit program cannot run
#    here; these headers are what is checked of it.
# 2. Reproducible: the archives are built again in fresh build trees in a
#    scratch folder (scripts/package.sh --build-root) and SHA256SUMS must
#    match DIST/SHA256SUMS. PACKAGE_SECOND_DIST=DIR compares with the
#    SHA256SUMS of DIR instead of building again.
# 3. The 64-bit archive as a user uses it: unpacked into a new folder of a
#    fresh Wine prefix, oriskel.exe started from there (its folder is the
#    current one, as when it is double-clicked) on a private X display. It
#    starts hidden with its tray icon; a click on the icon opens it; the
#    menu sets a watched name and the interval (1 minute); a typed address
#    and Enter check a thread of the local board server; a response by that
#    name makes the next timed check play the chime and bring back the
#    minimised window; closing writes setting.ini beside the program.
#    The chime: Wine here has no audio device, so the sound itself cannot
#    be heard. The program runs with WINEDEBUG=+winmm, whose trace shows
#    each PlaySound with the name it was given, the RIFF chunks Wine read
#    from the file and the wave format; the test requires exactly one
#    sound, after the timed hit (none after the hit of a check started with
#    Enter), with the name wave\se_c05.wav and the format and data size of
#    the unpacked wave/se_c05.wav. Opening the (absent) device is where
#    Wine stops; everything before it is the program's part.
# 4. The guide (readme.txt) against the program: every text it quotes is a
#    menu caption of app/UnitMain.cpp, a text of the code, a file of the
#    archive or a line of the run's log; it names every menu item and
#    explains every kind of log line the run produced, in both parts; its
#    version is the program's version resource.
#
# Each check prints "PASS name" or "FAIL name: reason"; the last line is
# "N passed, N failed"; exit status 0 only when all passed (2: could not
# run). PACKAGE_KEEP=1 keeps the scratch folder.
set -u

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$here")
dist=$(realpath -m "${1:-$root/dist}")

version=$(sed -n 's/^project(Oriskel VERSION \([0-9][0-9.]*\) .*/\1/p' "$root/CMakeLists.txt")
zip64="$dist/oriskel-$version-win64.zip"
zip32="$dist/oriskel-$version-win32.zip"
for f in "$zip64" "$zip32" "$dist/SHA256SUMS"; do
  if [ ! -f "$f" ]; then
    echo "package-tests.sh: $f not found; run scripts/package.sh first" >&2
    exit 2
  fi
done
for tool in xdotool xwininfo python3 timeout sha256sum x86_64-w64-mingw32-g++-posix; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "package-tests.sh: '$tool' is missing (run scripts/setup.sh)" >&2
    exit 2
  fi
done
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct)}

work=$(mktemp -d "${TMPDIR:-/tmp}/oriskel-package.XXXXXX") || exit 2
# shellcheck source=scripts/board-server.sh
. "$here/board-server.sh"
# shellcheck source=scripts/e2e-lib.sh
. "$here/e2e-lib.sh"

# shellcheck disable=SC2317  # called through the trap
cleanup() {
  stop_pid "$app_pid"
  stop_pid "$hold_pid"
  if declare -F wine_env_cleanup >/dev/null; then
    wine_env_cleanup
  fi
  board_server_stop
  if declare -F xvfb_env_cleanup >/dev/null; then
    xvfb_env_cleanup
  fi
  if [ -n "${PACKAGE_KEEP:-}" ]; then
    echo "package-tests.sh: scratch folder kept: $work" >&2
  else
    rm -rf "$work"
  fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP
trap 'exit 141' PIPE

pkg() { python3 "$root/tests/package/package_util.py" "$@"; }

# py_checks NAME COMMAND...: runs a Python check command and counts the
# PASS and FAIL lines it prints; a failure without such a line counts once.
py_checks() {
  local name=$1 out rc p f
  shift
  out=$("$@" 2>&1)
  rc=$?
  printf '%s\n' "$out" | grep -E '^(PASS|FAIL) '
  p=$(grep -c '^PASS ' <<<"$out")
  f=$(grep -c '^FAIL ' <<<"$out")
  passed=$((passed + p))
  failed=$((failed + f))
  if [ "$rc" -ne 0 ] && [ "$f" -eq 0 ]; then
    fail "$name" "exit status $rc: $(tail -n 3 <<<"$out" | tr '\n' '|')"
  fi
}

# --------------------------------------------------------------------------
# 1. Both archives, as files.
# --------------------------------------------------------------------------
py_checks archive-win64 pkg archive "$zip64" win64 "$version" "$root/win32/res/se_c05.wav" \
  "$root/docs/readme-windows.txt" "$epoch"
py_checks archive-win32 pkg archive "$zip32" win32 "$version" "$root/win32/res/se_c05.wav" \
  "$root/docs/readme-windows.txt" "$epoch"
# The view's archives for embedders: their files, and each DLL's headers as
# objdump -p shows them: plain export names (no 32-bit @n decoration), and
# imports from DLLs of Windows itself only (the runtime is linked in).
for arch in win64 win32; do
  azip="$dist/oriskel-aaedit-$version-$arch.zip"
  if [ ! -f "$azip" ]; then
    fail "aaedit-archive-$arch" "$azip not found"
    continue
  fi
  adir="$work/aaedit-$arch"
  if ! pkg unpack "$azip" "$adir"; then
    fail "aaedit-archive-$arch" "could not unpack $azip"
    continue
  fi
  top="$adir/oriskel-aaedit-$version"
  missing=
  for f in OriskelAAEdit.dll include/OriskelAAEdit.h docs/embedding.md docs/view-messages.md examples/aa_host.c \
      examples/aa_showcase.cpp examples/showcase_files.cpp examples/showcase_files.h; do
    [ -f "$top/$f" ] || missing="$missing $f"
  done
  if [ -z "$missing" ]; then pass "aaedit-archive-$arch"; else fail "aaedit-archive-$arch" "missing:$missing"; fi
  if [ "$arch" = win64 ]; then objdump=x86_64-w64-mingw32-objdump; else objdump=i686-w64-mingw32-objdump; fi
  headers=$("$objdump" -p "$top/OriskelAAEdit.dll" 2>&1)
  exports=$(sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$headers" | sed -n 's/^\s*\[ *[0-9]*\] //p' | sort | tr '\n' ' ')
  if [ "$exports" = "OriskelAAEdit_DirectFunction OriskelAAEdit_RegisterClasses OriskelAAEdit_ReleaseResources " ]; then
    pass "aaedit-exports-$arch"
  else
    fail "aaedit-exports-$arch" "exports are '$exports'"
  fi
  imports=$(sed -n 's/^\s*DLL Name: //p' <<<"$headers" | tr '[:upper:]' '[:lower:]' | sort -u)
  others=$(grep -vxE 'kernel32\.dll|user32\.dll|gdi32\.dll|imm32\.dll|msvcrt\.dll|advapi32\.dll|shell32\.dll|ole32\.dll|oleaut32\.dll|comctl32\.dll|winmm\.dll|wininet\.dll|api-ms-win-[a-z0-9-]+\.dll' <<<"$imports" | tr '\n' ' ')
  if [ -n "$imports" ] && [ -z "$others" ]; then
    pass "aaedit-system-imports-$arch"
  else
    fail "aaedit-system-imports-$arch" "imports: $(tr '\n' ' ' <<<"$imports"); not of Windows: $others"
  fi
done
check "sha256sums-verify" "the archives in $dist do not match their SHA256SUMS" \
  bash -c "cd '$dist' && sha256sum --quiet -c SHA256SUMS"

# --------------------------------------------------------------------------
# 2. A second build of the same commit gives the same bytes.
# --------------------------------------------------------------------------
second=${PACKAGE_SECOND_DIST:-}
if [ -z "$second" ]; then
  second="$work/second/dist"
  t0=$(date +%s)
  if SOURCE_DATE_EPOCH=$epoch bash "$here/package.sh" --build-root "$work/second" --out "$second" \
      >"$work/second.log" 2>&1; then
    echo "MEASURE second-build: $(($(date +%s) - t0)) s (fresh build trees, the program only)"
  else
    tail -n 20 "$work/second.log"
  fi
fi
if [ -f "$second/SHA256SUMS" ] && cmp -s "$second/SHA256SUMS" "$dist/SHA256SUMS"; then
  pass "reproducible-sha256sums"
else
  fail "reproducible-sha256sums" "a second build in $second gave '$(tr '\n' '|' <"$second/SHA256SUMS" 2>/dev/null)', $dist has '$(tr '\n' '|' <"$dist/SHA256SUMS")'"
fi

# --------------------------------------------------------------------------
# 3. The 64-bit archive under Wine, as a user uses it.
# --------------------------------------------------------------------------
# The display comes first: Wine's desktop process (which also holds the tray)
# starts with the prefix and must find the display already there.
# shellcheck source=scripts/xvfb-env.sh
. "$here/xvfb-env.sh" || exit 2
# shellcheck source=scripts/wine-env.sh
. "$here/wine-env.sh" || exit 2
build_probe || exit 2
hold_desktop || exit 2
board_server_start "$work" || exit 2
base="http://127.0.0.1:$BOARD_SERVER_PORT"

watched=Mitsuru
thread="$base/test/read.cgi/test/2000000001/"
{
  printf '%s\n' '名無しさん<>sage<>2026/12/15(火) 20:00:00.00 ID:PkPkPk01<> 配布版の試験 <>配布版スレ'
  printf '%s\n' "$watched<>sage<>2026/12/15(火) 20:00:10.00 ID:PkPkPk02<> います <>"
  printf '%s\n' '名無しさん<>sage<>2026/12/15(火) 20:00:20.00 ID:PkPkPk03<> 三番目 <>'
} >"$work/thread.txt"
util http PUT "$base/control/thread/test/2000000001" "$work/thread.txt" >/dev/null ||
  fail "setup-thread" "the board server refused the thread"

# A folder of the prefix's drive C:, as a user unpacks the download.
downloads="$WINEPREFIX/drive_c/Oriskel Download"
mkdir -p "$downloads"
if pkg unpack "$zip64" "$downloads/unpacked"; then
  app="$downloads/unpacked/oriskel-$version"
  check "unpacked" "no oriskel.exe in $app" test -f "$app/oriskel.exe"
else
  fail "unpacked" "could not unpack $zip64"
  echo "$passed passed, $failed failed"
  exit 1
fi
trace="$work/oriskel-trace.txt"
(cd "$app" && WINEDEBUG=+winmm exec "$WINE64" "$app/oriskel.exe" >"$work/oriskel-stdout.txt" 2>"$trace") &
app_pid=$!

check "starts-tray-icon" "no tray icon within 30 s" probe wait-class "$tray_class" 30
check "starts-window" "no TFormMain window within 30 s" probe wait-window 30
check "starts-hidden" "the window is visible at start" probe_is 0 visible
if click_tray_icon && wait_until 10 probe_is 1 visible; then
  pass "tray-icon-opens-window"
else
  fail "tray-icon-opens-window" "a click on the tray icon did not show the window within 10 s"
  probe tray-click >/dev/null
  wait_until 10 probe_is 1 visible
fi

# open_menu_box CAPTION KEYS...: right-clicks the list and walks the menu
# with the keys, one at a time (Down to the first item, Right into a
# submenu, Return to choose), until the input box titled CAPTION is open.
# A wrong or missing box is closed with Escape and the walk tried again.
# The box is recognised by the title of the active window: FindWindow is no
# help, as a hidden window of the dialog class stays behind after the first
# box and is found before the new one.
active_is() { [ "$(timeout 10 xdotool getactivewindow getwindowname 2>/dev/null)" = "$1" ]; }
open_menu_box() {
  local caption=$1 try key xid rect l t r b
  shift
  for try in 1 2 3; do
    xid=$(probe xid) || return 1
    timeout 10 xdotool windowactivate --sync "$xid" >/dev/null 2>&1
    rect=$(probe ctrl-rect 103) || return 1
    read -r l t r b <<<"$rect"
    # No --sync: it waits for the pointer to move, which it does not when
    # it is already there (from the second walk on).
    timeout 10 xdotool mousemove $(((l + r) / 2)) $(((t + b) / 2)) >/dev/null 2>&1
    sleep 0.2
    timeout 10 xdotool click 3 >/dev/null 2>&1
    for key in "$@"; do
      sleep 0.4
      timeout 10 xdotool key --clearmodifiers "$key" >/dev/null 2>&1
    done
    wait_until 5 active_is "$caption" && return 0
    echo "note: menu walk $try did not open the box '$caption'" >&2
    timeout 10 xdotool key --clearmodifiers Escape Escape Escape >/dev/null 2>&1
    wait_until 5 active_is Oriskel
  done
  return 1
}
# answer_box TEXT: replaces the open input box's text with TEXT and presses OK.
answer_box() {
  timeout 10 xdotool key --clearmodifiers ctrl+a BackSpace >/dev/null 2>&1
  timeout 30 xdotool type --clearmodifiers --delay 40 "$1" >/dev/null 2>&1
  timeout 10 xdotool key --clearmodifiers Return >/dev/null 2>&1
  wait_until 10 active_is Oriskel
}

# 設定 > 名前検索 > 名前１
if open_menu_box 名前検索 Down Right Right Return && answer_box "$watched"; then
  pass "menu-name-slot"
else
  fail "menu-name-slot" "could not enter a name through the menu"
fi
# 設定 > CHECK時間（分）: one minute, the shortest interval.
if open_menu_box 更新間隔（分） Down Right Down Return && answer_box 1 &&
  wait_until 10 log_has_count 'ChangeTimer: 1' 1; then
  pass "menu-interval"
else
  fail "menu-interval" "no 'ChangeTimer: 1' in the log after setting the interval through the menu"
fi

# The board cannot be reached, and a thread that is not there.
enter_address() { type_address "$1" && timeout 10 xdotool key --clearmodifiers Return >/dev/null 2>&1; }
enter_address "http://127.0.0.1:1/test/read.cgi/test/2000000001/"
check "unreachable-logged" "no connection failure in the log" \
  wait_until 30 log_has_count '  Connection failed: cannot connect to 127\.0\.0\.1:1 \(12029\)' 1
enter_address "$base/test/read.cgi/test/2999999999/"
check "missing-thread-logged" "no 404 in the log" wait_until 30 log_has_count '  HTTP/1\.1 404 Not Found' 1

# The thread, by hand: a hit, but a check started with Enter plays nothing.
enter_address "$thread"
if wait_until 30 log_has_count "  検索: \\[$watched\\] 1件" 1 && wait_until 10 log_has_count '  \.\.\.End' 3; then
  save_log "$work/log-1.txt"
  check "enter-check-logged" "the log lacks the block of the check" \
    util block "$work/log-1.txt" '  HTTP/1\.1 200 OK' '  LastModified: .*' '  新着有! レス1 - 3' "  検索: \\[$watched\\] 1件" '  \.\.\.End'
else
  fail "enter-check-logged" "no hit of $watched in the log within 30 s"
fi
check "list-filled" "list count $(probe list-count), expected 3" probe_is 3 list-count
press_return
check "unchanged-check-logged" "no '  新着無' after a second Enter" wait_until 30 log_has_count '  新着無' 1
t_enter=$(date +%s)
sleep 1
plays=$(pkg chime "$trace" "$app/wave/se_c05.wav" | head -n 1)
check "enter-hit-plays-nothing" "the trace shows $plays sounds after checks started with Enter" test "$plays" = 0

# A new response by the watched name; the window waits in the tray. The next
# timed check (one minute after the last Enter) plays the chime and brings
# the window back.
probe minimize >/dev/null
check "minimised-to-tray" "the window is still visible after minimising" wait_until 10 probe_is 0 visible
printf '%s\n' "$watched<>sage<>2026/12/15(火) 20:01:00.00 ID:PkPkPk04<> また来ました <>" >"$work/append.txt"
util http POST "$base/control/append/test/2000000001" "$work/append.txt" >/dev/null ||
  fail "setup-append" "the board server refused the append"
if wait_until 100 probe_is 1 visible; then
  echo "MEASURE enter-to-timed-restore: $(($(date +%s) - t_enter)) s (interval 60 s)"
  pass "timed-hit-restores-window"
else
  fail "timed-hit-restores-window" "the window stayed in the tray for 100 s after the watched name posted"
fi
check "timed-hit-logged" "no second hit in the log" wait_until 10 log_has_count "  検索: \\[$watched\\] 1件" 2
wait_until 10 bash -c "grep -q 'proc_PlaySound Done playing' '$trace'"
plays=$(pkg chime "$trace" "$app/wave/se_c05.wav" | head -n 1)
check "timed-hit-plays-once" "the trace shows $plays sounds, expected 1" test "$plays" = 1
py_checks chime pkg chime "$trace" "$app/wave/se_c05.wav"
save_log "$work/log-run.txt"

# Closing writes setting.ini beside the program.
check "no-settings-before-close" "setting.ini exists while the program runs" test ! -e "$app/setting.ini"
if stop_app; then
  pass "close-ends-program"
else
  fail "close-ends-program" "WM_CLOSE did not end the program ($stop_out)"
fi
ini="$app/setting.ini"
if [ -f "$ini" ]; then
  pass "settings-beside-program"
  for kv in "dat url $thread" "timer interval 60000" "find name1 $watched" 'sound name wave\se_c05.wav'; do
    read -r section key want <<<"$kv"
    got=$(util ini "$ini" "$section" "$key")
    check "settings-$section-$key" "[$section] $key is '$got', expected '$want'" test "$got" = "$want"
  done
else
  fail "settings-beside-program" "no setting.ini in $app after closing"
fi
others=$(cd "$downloads" && find . -type f | sort | tr '\n' ' ')
check "writes-only-settings" "files in the download folder: $others" test "$others" = \
  "./unpacked/oriskel-$version/oriskel.exe ./unpacked/oriskel-$version/readme.txt ./unpacked/oriskel-$version/setting.ini ./unpacked/oriskel-$version/wave/se_c05.wav "

# --------------------------------------------------------------------------
# 4. The guide against the program.
# --------------------------------------------------------------------------
py_checks guide pkg guide "$app/readme.txt" "$app/oriskel.exe" "$work/log-run.txt" \
  "$root"/app/*.cpp "$root"/win32/*.cpp

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
