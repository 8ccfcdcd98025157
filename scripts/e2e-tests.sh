#!/usr/bin/env bash
# End-to-end tests of oriskel.exe: the real program under Wine on a private
# Xvfb display, against the local board server, driven as a user would
# (tray icon, typing the address with xdotool, minimising, closing) and
# observed from outside with tests/e2e/probe.exe (window messages) and
# setting.ini on disk.
#
#     scripts/e2e-tests.sh [BUILD_DIR]        (default build/x86_64)
#
# BUILD_DIR/win32/oriskel.exe and BUILD_DIR/win32/wave/ must exist
# (scripts/build.sh x86_64). Each check prints "PASS name" or
# "FAIL name: reason"; the last line is "N passed, N failed" and the exit
# status is 0 only when every check passed (2: could not run at all).
# Measurements (start-up time, working set) are printed as "MEASURE ...".
#
# A screenshot of the shown window goes to build/e2e/main-window.png, or to the
# file named by E2E_SCREENSHOT. E2E_KEEP=1 keeps the scratch folder.
set -u

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$here")

build=${1:-build/x86_64}
if [ ! -d "$build" ] && [ -d "$root/$build" ]; then
  build="$root/$build"
fi
exe="$build/win32/oriskel.exe"
wave_dir="$build/win32/wave"
if [ ! -f "$exe" ]; then
  echo "e2e-tests.sh: $exe not found; build it first (scripts/build.sh x86_64)" >&2
  exit 2
fi
build=$(cd "$build" && pwd)
exe="$build/win32/oriskel.exe"
wave_dir="$build/win32/wave"
screenshot=${E2E_SCREENSHOT:-$root/build/e2e/main-window.png}

for tool in xdotool import xwininfo python3 timeout x86_64-w64-mingw32-g++-posix; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "e2e-tests.sh: '$tool' is missing (run scripts/setup.sh)" >&2
    exit 2
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/oriskel-e2e.XXXXXX") || exit 2
# shellcheck source=scripts/board-server.sh
. "$here/board-server.sh"
# shellcheck source=scripts/e2e-lib.sh
. "$here/e2e-lib.sh"
app_pid=
hold_pid=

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
  if [ -n "${E2E_KEEP:-}" ]; then
    echo "e2e-tests.sh: scratch folder kept: $work" >&2
  else
    rm -rf "$work"
  fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP
trap 'exit 141' PIPE

# Before Wine starts (a prefix may read the system's roots once): the
# boards also over HTTPS, with a certificate of the test authority
# (scripts/test-ca.sh); without one, the HTTPS checks fail with the reason.
# shellcheck source=scripts/test-ca.sh
. "$here/test-ca.sh"
tls_args=()
tls_note=
if test_ca_certificates "$work" 2>"$work/test-ca.err"; then
  tls_args=(--tls "$TEST_CA_DIR/good.pem" "$TEST_CA_DIR/good-key.pem")
else
  tls_note=$(cat "$work/test-ca.err")
fi
# The display comes first: Wine's desktop process (which also holds the tray)
# starts with the prefix and must find the display already there.
# shellcheck source=scripts/xvfb-env.sh
. "$here/xvfb-env.sh" || exit 2
# shellcheck source=scripts/wine-env.sh
. "$here/wine-env.sh" || exit 2

build_probe || exit 2
hold_desktop || exit 2

board_server_start "$work" "${tls_args[@]}" --extra-http 1 || exit 2
port=$BOARD_SERVER_PORT
base="http://127.0.0.1:$port"
tls_port=${BOARD_SERVER_TLS_PORTS:-}

date_rx='[0-9]{4}/[0-9]{1,2}/[0-9]{1,2}( [0-9]{1,2}:[0-9]{2}:[0-9]{2})?'

# The detail pane's view: a window of class TAAEdit. view_box sets view_vis
# (1 or 0), view_parent (its parent's control ID) and view_rect (its client
# area in screen coordinates: left top right bottom).
view_vis=''
view_parent=''
view_rect=()
view_box() {
  local out
  out=$(probe class-rect TAAEdit) || return 1
  read -r view_vis view_parent out <<<"$out"
  read -r -a view_rect <<<"$out"
}

# Screenshots of the whole Xvfb screen as 8-bit binary PPM (Wine's screen
# coordinates are the X root window's).
shot_root() { timeout 30 import -window root -depth 8 "ppm:$1" 2>>"$work/import.log"; }

# The view shows text when its area holds at least this many dark pixels, and
# a new text when at least this many pixels changed.
min_text_pixels=50
# view_dark_after FILE: takes a screenshot into FILE; true when the view's
# area in it shows text.
view_dark_after() {
  local stats dark
  shot_root "$1" || return 1
  stats=$(util shot-stats "$1" "${view_rect[@]}") || return 1
  read -r _ _ dark <<<"$stats"
  [ "${dark:-0}" -ge "$min_text_pixels" ]
}
# view_changed_after FILE OLD: as above, and the view's area also differs
# from that of the screenshot OLD.
view_changed_after() {
  local diff
  view_dark_after "$1" || return 1
  diff=$(util shot-diff "$2" "$1" "${view_rect[@]}") || return 1
  [ "$diff" -ge "$min_text_pixels" ]
}

# --------------------------------------------------------------------------
# a. Start: hidden, with a tray icon.
# --------------------------------------------------------------------------
url_b="$base/test/read.cgi/test/1000000001/"
dat_b="$base/test/dat/1000000001.dat"
n_b=$(util dat-count "$dat_b") || n_b=
lm_b=$(util lastmod-local "$dat_b") || lm_b=
dir_b=$(make_app_dir run-b)

tray_before=0
tray_shown && tray_before=1
t0=$(now_ms)
# Started from another folder: setting.ini must still land beside the exe.
start_app "$dir_b" "$work"
tray_ok=0
if probe wait-class "$tray_class" 30 >/dev/null; then
  tray_ok=1
  t_tray=$(now_ms)
  echo "MEASURE start-to-tray-icon: $((t_tray - t0)) ms"
fi
hwnd=$(probe wait-window 30)
if [ -n "$hwnd" ]; then
  t_win=$(now_ms)
  echo "MEASURE start-to-window-found: $((t_win - t0)) ms (found after the tray wait)"
  pass "a.window-exists"
else
  fail "a.window-exists" "no top-level window of class TFormMain within 30 s"
fi
check "a.starts-hidden" "the window is visible at start (IsWindowVisible != 0)" probe_is 0 visible
check "a.title" "window title is '$(probe title)', expected 'Oriskel'" probe_is Oriskel title
if [ "$tray_before" = 1 ]; then
  fail "a.tray-window" "Wine's tray was already shown before the program started"
elif [ "$tray_ok" = 1 ]; then
  pass "a.tray-window"
else
  fail "a.tray-window" "no visible window of class $tray_class within 30 s"
fi
check "a.label-blank-at-start" "LabelHeader holds '$(probe get-text 106)', expected two spaces" \
  probe_is "  " get-text 106
check "a.tray-x11-window" "no mapped X window named 'Wine System Tray'" \
  bash -c "timeout 10 xdotool search --onlyvisible --name '^Wine System Tray\$' | grep -q ."
for entry in 101:Edit1 102:MemoResponse 103:ListBoxDatItems 104:HeaderControl1 105:StatusBar1 106:LabelHeader; do
  check "a.control-${entry%%:*}-${entry#*:}" "no descendant window with control ID ${entry%%:*}" \
    wait_until 10 probe class-of "${entry%%:*}"
done

# A double click alone (no single clicks) only restores, and a window hidden
# since start was never minimised: it stays hidden. The probe returns once the
# window has handled the click.
probe tray-dblclick >/dev/null
check "a.tray-dblclick-alone-keeps-hidden-since-start" "the window appeared on WM_LBUTTONDBLCLK alone" \
  probe_is 0 visible

# --------------------------------------------------------------------------
# b. Tray click shows the window; the address typed with Enter runs a check.
# --------------------------------------------------------------------------
probe tray-click >/dev/null
check "b.tray-click-shows" "the window did not become visible within 10 s" wait_until 10 probe_is 1 visible
if type_address "$url_b"; then
  pass "b.address-typed"
else
  fail "b.address-typed" "the address box holds '$(probe get-text 101)' after three attempts"
fi
# The empty view before the first check: one colour all over.
view_before=
if view_box && shot_root "$work/view-0.ppm"; then
  view_before=$(util shot-stats "$work/view-0.ppm" "${view_rect[@]}")
fi
timeout 10 xdotool key --clearmodifiers Return >/dev/null 2>&1
if wait_until 30 log_has_count '  \.\.\.End' 1; then
  pass "b.check-ran"
else
  fail "b.check-ran" "no '  ...End' in the log within 30 s"
fi
save_log "$work/log-b.txt"
if [ -z "$n_b" ] || [ -z "$lm_b" ]; then
  fail "b.log-lines" "could not read the thread's size or Last-Modified from the board server"
elif out=$(util block "$work/log-b.txt" "$date_rx" '  Check Start\.\.\.' '  HTTP/1\.1 200 OK' \
  "  LastModified: ${lm_b//\//\\/}" "  新着有! レス1 - $n_b" '  \.\.\.End' ''); then
  pass "b.log-lines"
else
  fail "b.log-lines" "$out (log: $(tr '\r\n' '|' <"$work/log-b.txt" | cut -c1-400))"
fi
checks_b=$(util count "$work/log-b.txt" '  Check Start\.\.\.')
check "b.one-check-per-enter" "the log shows $checks_b checks after one Return" test "$checks_b" = 1
check "b.list-count" "list count $(probe list-count), expected $n_b" wait_until 10 probe_is "$n_b" list-count
check "b.last-row-selected" "selection $(probe list-sel), expected $((n_b - 1))" wait_until 10 probe_is "$((n_b - 1))" list-sel

# The detail pane shows the newest response: its header in LabelHeader (ID
# 106), its body in the view.
if hdr_b=$(util dat-header "$dat_b"); then
  check "b.label-newest-header" "LabelHeader holds '$(probe get-text 106)', expected '$hdr_b'" \
    wait_until 10 probe_is "$hdr_b" get-text 106
else
  fail "b.label-newest-header" "could not read the thread from the board server"
fi
if view_box; then
  pass "b.view-window"
  check "b.view-visible" "the TAAEdit window is hidden" test "$view_vis" = 1
  check "b.view-parent-panel" "the TAAEdit window's parent has ID $view_parent, expected 108 (PanelResu)" \
    test "$view_parent" = 108
  read -r vl vt vr vb <<<"${view_rect[*]}"
  read -r pl pt pr pb <<<"$(probe client-rect 108)"
  check "b.view-client-area" "client area '${view_rect[*]}' is empty or not within PanelResu's '$pl $pt $pr $pb'" \
    test "$vl" -lt "$vr" -a "$vt" -lt "$vb" -a "$vl" -ge "${pl:-0}" -a "$vt" -ge "${pt:-0}" \
    -a "$vr" -le "${pr:-0}" -a "$vb" -le "${pb:-0}"
  read -r n0 c0 d0 <<<"$view_before"
  check "b.view-blank-before-check" "the empty view showed $c0 colours ($d0 dark pixels of $n0) before the check" \
    test "${c0:-0}" = 1
  if wait_until 10 view_dark_after "$work/view-1.ppm"; then
    pass "b.view-shows-body"
  else
    fail "b.view-shows-body" "the view's area '${view_rect[*]}' shows '$(util shot-stats "$work/view-1.ppm" "${view_rect[@]}")' (pixels colours dark), expected at least $min_text_pixels dark pixels"
  fi
else
  fail "b.view-window" "no descendant window of class TAAEdit"
fi

# A second check after the thread grew shows the new newest response.
printf '%s\n' '新着&lt;b&gt;さん<>&quot;sage&quot;<>2026/12/15(火) 10:30:00.00 ID:Zz9Yy8Xx BE:12345-2BP(1000)<> 増えました。 <br> 二行目です <>' \
  >"$work/append-b.txt"
if util http POST "$base/control/append/test/1000000001" "$work/append-b.txt" >/dev/null &&
  hdr_b2=$(util dat-header "$dat_b") && [ -n "${hdr_b:-}" ] && [ "$hdr_b2" != "$hdr_b" ]; then
  press_return
  if wait_until 30 log_has_count '  \.\.\.End' 2; then
    save_log "$work/log-b2.txt"
    check "b.second-check-new-response" "the second check did not log '  新着有! レス$((n_b + 1)) - $((n_b + 1))'" \
      util block "$work/log-b2.txt" "  新着有! レス$((n_b + 1)) - $((n_b + 1))" '  \.\.\.End' ''
    check "b.label-new-newest-header" "LabelHeader holds '$(probe get-text 106)', expected '$hdr_b2'" \
      wait_until 10 probe_is "$hdr_b2" get-text 106
    check "b.new-last-row-selected" "selection $(probe list-sel), expected $n_b" wait_until 10 probe_is "$n_b" list-sel
    if [ ${#view_rect[@]} -ne 4 ]; then
      fail "b.view-shows-new-body" "no TAAEdit window"
    elif wait_until 10 view_changed_after "$work/view-2.ppm" "$work/view-1.ppm"; then
      pass "b.view-shows-new-body"
    else
      fail "b.view-shows-new-body" "$(util shot-diff "$work/view-1.ppm" "$work/view-2.ppm" "${view_rect[@]}") pixels of the view changed, expected at least $min_text_pixels"
    fi
  else
    fail "b.second-check-new-response" "no second '  ...End' in the log within 30 s"
  fi
else
  fail "b.second-check-new-response" "could not grow the thread on the board server"
fi

# --------------------------------------------------------------------------
# e. Screenshot of the shown window with the responses listed.
# --------------------------------------------------------------------------
sleep 1
xid=$(probe xid)
mkdir -p "$(dirname "$screenshot")"
if [ -n "$xid" ] && timeout 30 import -window "$xid" -frame "$work/shot.png" 2>"$work/import.log"; then
  info=$(util png-info "$work/shot.png")
  read -r sw sh sc <<<"$info"
  rect=$(probe rect)
  read -r rl rt rr rb <<<"$rect"
  ww=$((rr - rl))
  wh=$((rb - rt))
  # The frame adds a title bar and borders; the picture must hold the window
  # and show more than a blank area.
  if [ "$sw" -ge $((ww - 20)) ] && [ "$sw" -le $((ww + 60)) ] && [ "$sh" -ge $((wh - 20)) ] &&
    [ "$sh" -le $((wh + 80)) ] && [ "$sc" -ge 20 ]; then
    cp "$work/shot.png" "$screenshot"
    pass "e.screenshot"
    echo "  screenshot: $screenshot (${sw}x${sh}, $sc colours)" >&2
  else
    cp "$work/shot.png" "$screenshot"
    fail "e.screenshot" "picture ${sw}x${sh} with $sc colours for a window of ${ww}x${wh}"
  fi
else
  fail "e.screenshot" "import failed: $(cat "$work/import.log" 2>/dev/null)"
fi

# --------------------------------------------------------------------------
# d. (first run) Closing writes setting.ini beside the exe.
# --------------------------------------------------------------------------
if stop_app; then
  pass "d.close-ends-program"
else
  fail "d.close-ends-program" "WM_CLOSE did not end the program within 30 s ($stop_out)"
fi
ini_b="$dir_b/setting.ini"
if [ -f "$ini_b" ]; then
  pass "d.ini-written-beside-exe"
  check "d.ini-not-in-current-folder" "a setting.ini appeared in the current folder" test ! -e "$work/setting.ini"
  enc=$(util ini-encoding "$ini_b")
  check "d.new-ini-ansi" "a new file is written as $enc, expected the ANSI code page" test "$enc" = cp932
  got=$(util ini "$ini_b" dat url)
  check "d.ini-url-typed" "[dat] url is '$got', expected '$url_b'" test "$got" = "$url_b"
  got=$(util ini "$ini_b" timer interval)
  check "d.ini-interval-default" "[timer] interval is '$got', expected 300000" test "$got" = 300000
  got=$(util ini "$ini_b" sound name)
  check "d.ini-sound-default" "[sound] name is '$got', expected 'wave\\se_c05.wav'" test "$got" = 'wave\se_c05.wav'
  got=$(util ini-sections "$ini_b" | tr '\n' ' ')
  check "d.ini-sections" "sections are '$got'" test "$got" = "window dat timer sound find "
else
  fail "d.ini-written-beside-exe" "no $ini_b after the program ended"
fi
check "d.tray-icon-removed" "Wine's tray still shows an icon 10 s after the program ended" \
  wait_until 10 tray_hidden

# --------------------------------------------------------------------------
# c. Timed checks: a hit restores a window that was minimised to the tray.
# --------------------------------------------------------------------------
url_c="$base/test/read.cgi/test/1000000002/"
{
  printf '%s\n' '名無しさん<>sage<>2026/12/15(火) 12:00:00.00 ID:CcCcCc01<> 監視テスト <>観測スレ'
  printf '%s\n' '観測者<>sage<>2026/12/15(火) 12:00:10.00 ID:CcCcCc02<> 最初から居ます <>'
  printf '%s\n' '名無しさん<>sage<>2026/12/15(火) 12:00:20.00 ID:CcCcCc03<> 三番目 <>'
} >"$work/thread-c.txt"
util http PUT "$base/control/thread/test/1000000002" "$work/thread-c.txt" >/dev/null ||
  fail "c.setup" "the board server refused the thread"
dir_c=$(make_app_dir run-c)
util write-ini "$dir_c/setting.ini" <<EOF
[dat]
url=$url_c
[timer]
interval=3000
[find]
name1=観測者
EOF
t0=$(now_ms)
start_app "$dir_c" "$dir_c"
if probe wait-window 30 >/dev/null; then
  echo "MEASURE start-to-window-found (second start): $(($(now_ms) - t0)) ms"
else
  fail "c.window-exists" "no TFormMain window within 30 s"
fi

# The first timed check (3 s after start) already hits: hidden since start,
# the window must stay hidden.
if wait_until 30 log_has_count '  \.\.\.End' 1; then
  save_log "$work/log-c1.txt"
  if out=$(util block "$work/log-c1.txt" "$date_rx" '  Check Start\.\.\.' '  HTTP/1\.1 200 OK' \
    "  LastModified: .*" '  新着有! レス1 - 3' '  検索: \[観測者\] 1件' '  \.\.\.End' ''); then
    pass "c.first-timed-check"
  else
    fail "c.first-timed-check" "$out (log: $(tr '\r\n' '|' <"$work/log-c1.txt" | cut -c1-400))"
  fi
  # A hit restores in the same step that logs the check's end: the log read
  # above came after it.
  check "c.hit-while-hidden-since-start-stays-hidden" "the window appeared after a hit while hidden since start" \
    probe_is 0 visible
else
  fail "c.first-timed-check" "no timed check within 30 s with interval=3000"
fi

# This time a real mouse click on the icon in Wine's tray window (the first
# icon sits at the tray's left edge; the program's window is hidden, so
# nothing covers the tray).
if click_tray_icon && wait_until 10 probe_is 1 visible; then
  pass "c.tray-icon-mouse-click-shows"
else
  fail "c.tray-icon-mouse-click-shows" "a mouse click on the tray icon did not show the window within 10 s"
  probe tray-click >/dev/null
  wait_until 10 probe_is 1 visible
fi
rect_shown=$(probe rect)
if out=$(probe minimize 2>&1); then
  check "c.minimize-to-tray" "the window is still visible 10 s after SC_MINIMIZE (iconic $(probe iconic))" \
    wait_until 10 probe_is 0 visible
else
  fail "c.minimize-to-tray" "SC_MINIMIZE was not handled: $out"
fi

# A timed check without changes leaves it in the tray.
save_log "$work/log-c2.txt"
k=$(util count "$work/log-c2.txt" '  \.\.\.End')
unchanged=$(util count "$work/log-c2.txt" '  新着無')
if wait_until 20 log_has_count '  \.\.\.End' $((k + 1)); then
  save_log "$work/log-c3.txt"
  if ! out=$(util block "$work/log-c3.txt" '  HTTP/1\.1 200 OK' '  新着無' '  \.\.\.End'); then
    fail "c.no-change-check" "$out"
  elif [ "$(util count "$work/log-c3.txt" '  新着無')" -le "$unchanged" ]; then
    fail "c.no-change-check" "the check after minimising did not log '  新着無'"
  else
    pass "c.no-change-check"
  fi
  check "c.no-hit-stays-in-tray" "the window came back without a hit" probe_is 0 visible
else
  fail "c.no-change-check" "no further timed check within 20 s"
fi

# A new response by the watched name: the next timed check hits and restores.
printf '%s\n' '観測者<>sage<>2026/12/15(火) 12:01:00.00 ID:CcCcCc04<> 帰ってきました <>' >"$work/append-c.txt"
util http POST "$base/control/append/test/1000000002" "$work/append-c.txt" >/dev/null ||
  fail "c.setup-append" "the board server refused the append"
t_append=$(now_ms)
restored=0
if wait_until 20 probe_is 1 visible; then
  restored=1
  echo "MEASURE append-to-restore: $(($(now_ms) - t_append)) ms (interval 3000 ms)"
  pass "c.hit-restores-from-tray"
else
  fail "c.hit-restores-from-tray" "the window stayed hidden for 20 s after the watched name posted"
fi
wait_until 10 log_has_count '  検索: \[観測者\] 1件' 2
save_log "$work/log-c4.txt"
if out=$(util block "$work/log-c4.txt" "  LastModified: .*" '  新着有! レス4 - 4' '  検索: \[観測者\] 1件' '  \.\.\.End'); then
  pass "c.hit-logged"
else
  fail "c.hit-logged" "$out (log tail: $(tail -n 12 "$work/log-c4.txt" | tr '\r\n' '|'))"
fi
if [ "$restored" = 1 ]; then
  check "c.restored-not-iconic" "the restored window is iconic" probe_is 0 iconic
  check "c.restored-same-rect" "window rect '$(probe rect)' after restore, '$rect_shown' before" probe_is "$rect_shown" rect
else
  fail "c.restored-not-iconic" "not restored"
  fail "c.restored-same-rect" "not restored"
fi
check "c.list-count" "list count $(probe list-count), expected 4" wait_until 10 probe_is 4 list-count
check "c.last-row-selected" "selection $(probe list-sel), expected 3" wait_until 10 probe_is 3 list-sel

# Back to the tray, then the icon's double click restores it.
probe minimize >/dev/null
if wait_until 10 probe_is 0 visible; then
  probe tray-dblclick >/dev/null
  check "c.tray-dblclick-restores" "the window stayed hidden 10 s after a double click on the icon" \
    wait_until 10 probe_is 1 visible
else
  fail "c.tray-dblclick-restores" "the window did not go to the tray on the second SC_MINIMIZE"
fi

# --------------------------------------------------------------------------
# d. (second run) Closing writes back the address and interval it used.
# --------------------------------------------------------------------------
if stop_app; then
  pass "d.close-ends-program-2"
else
  fail "d.close-ends-program-2" "WM_CLOSE did not end the program within 30 s ($stop_out)"
fi
ini_c="$dir_c/setting.ini"
enc=$(util ini-encoding "$ini_c")
check "d.ini-keeps-encoding" "written as $enc, read as cp932" test "$enc" = cp932
got=$(util ini "$ini_c" dat url)
check "d.ini-url" "[dat] url is '$got', expected '$url_c'" test "$got" = "$url_c"
got=$(util ini "$ini_c" timer interval)
check "d.ini-interval" "[timer] interval is '$got', expected 3000" test "$got" = 3000
got=$(util ini "$ini_c" find name1)
check "d.ini-name1" "[find] name1 is '$got', expected 観測者" test "$got" = 観測者

# --------------------------------------------------------------------------
# f. Bad input: a broken setting.ini, a sound file that does not exist, an
#    unreachable address and a server that never answers. The window keeps
#    working, the log says what happened, and no error box appears.
# --------------------------------------------------------------------------
dir_f=$(make_app_dir run-f)
{
  printf 'garbage \001\002 before any section\r\n[window\r\n=\r\n'
  printf '[window]\r\nleft=-x\r\nwidth=\r\n\201\000junk\r\n'
  printf '[dat]\r\nurl=http://127.0.0.1:1/test/read.cgi/test/1000000001/\r\n'
  printf '[timer]\r\ninterval=600000\r\n[sound]\r\nname=C:\\nowhere\\none.wav\r\n[find]\r\nname1=\r\n'
} >"$dir_f/setting.ini"
no_error_box() { ! probe find-class '#32770' 2>/dev/null | grep -q ' 1$'; }
start_app "$dir_f" "$dir_f"
if probe wait-window 30 >/dev/null && probe tray-click >/dev/null && wait_until 10 probe_is 1 visible; then
  pass "f.starts-with-broken-settings"
  check "f.address-from-broken-settings" "the address box holds '$(probe get-text 101)'" \
    probe_is "http://127.0.0.1:1/test/read.cgi/test/1000000001/" get-text 101
  press_return
  check "f.unreachable-logged" "no connection failure in the log" \
    wait_until 20 log_has_count '  Connection failed: cannot connect to 127\.0\.0\.1:1 \(12029\)' 1
  silent_url="$base/test/read.cgi/test/silent/"
  if type_address "$silent_url"; then
    timeout 10 xdotool key --clearmodifiers Return >/dev/null 2>&1
    check "f.silent-server-ends-with-a-time-out" "no time-out in the log within 50 s" \
      wait_until 50 log_has_count '  Connection timed out after 30 s \(120[0-9]+\)' 1
  else
    fail "f.silent-server-ends-with-a-time-out" "could not type the address"
  fi
  if type_address "$base/test/read.cgi/test/1000000001/"; then
    timeout 10 xdotool key --clearmodifiers Return >/dev/null 2>&1
    check "f.works-after-failures" "no successful check after the failures" \
      wait_until 20 log_has_count '  HTTP/1\.1 200 OK' 1
  else
    fail "f.works-after-failures" "could not type the address"
  fi
  check "f.no-error-box" "a message box appeared" no_error_box
else
  fail "f.starts-with-broken-settings" "the window did not appear"
fi
if stop_app; then
  got=$(util ini "$dir_f/setting.ini" sound name)
  check "f.missing-sound-path-kept" "[sound] name is '$got'" test "$got" = 'C:\nowhere\none.wav'
else
  fail "f.close-after-bad-input" "WM_CLOSE did not end the program ($stop_out)"
fi

# --------------------------------------------------------------------------
# g. The window answers while a check runs: against a server that never
#    answers, and while a large answer arrives slowly and is parsed. An
#    answer past the size limit ends its check; closing the window during a
#    check ends the program at once with its settings written.
# --------------------------------------------------------------------------
# ping_while ANSWERS-FILE COMMAND...: pings the window (WM_NULL, 1 s) until the
# command succeeds (at most 90 s); each answer time goes to ANSWERS-FILE, a
# missed answer as "missed" followed by the probe's own words. Fails when
# the command never succeeded.
ping_while() {
  local file=$1 end why
  shift
  : >"$file"
  end=$(($(date +%s) + 90))
  while :; do
    probe ping 1000 >>"$file" 2>"$file.err" || { why=$(tr -d '\r' <"$file.err" | tr '\n' ' '); echo "missed $why" >>"$file"; }
    "$@" && return 0
    [ "$(date +%s)" -ge "$end" ] && return 1
  done
}
ping_summary() { # FILE: "N answers, slowest M ms" or the misses
  awk '$1 == "missed" { m++ } $1 ~ /^[0-9]+$/ { n++; if ($1 > s) s = $1 }
       $1 == "missed" && !why { why = $0; sub(/^missed */, "", why) }
       END { if (m) printf "%d of %d pings missed (first: %s)", m, n + m, why; else printf "%d answers, slowest %d ms", n, s }' "$1"
}
pings_all_answered() { [ -s "$1" ] && ! grep -q missed "$1"; }
seconds_passed() { [ "$(date +%s)" -ge "$1" ]; }
# open_app DIR: starts DIR/oriskel.exe and opens its window from the tray; on
# failure $open_failed names the step that failed.
open_failed=
open_app() {
  start_app "$1" "$1"
  open_failed=
  if ! probe wait-window 30 >/dev/null; then
    open_failed="no window of the program within 30 s"
  elif ! probe tray-click >/dev/null; then
    open_failed="the tray callback was not handled"
  elif ! wait_until 10 probe_is 1 visible; then
    open_failed="the window stayed hidden after the tray callback"
  fi
  [ -z "$open_failed" ]
}

dir_g=$(make_app_dir run-g)
silent_g="$base/test/read.cgi/test/silent/"
util write-ini "$dir_g/setting.ini" <<EOF
[dat]
url=$silent_g
[timer]
interval=600000
EOF
if open_app "$dir_g"; then
  press_return
  if wait_until 20 log_has_count '  Check Start\.\.\.' 1; then
    # The server holds the request for the whole 30 s wait: ping for 8 s of it.
    ping_while "$work/pings-silent.txt" seconds_passed $(($(date +%s) + 8))
    echo "MEASURE pings-during-silent-check: $(ping_summary "$work/pings-silent.txt")"
    check "g.answers-during-silent-check" "$(ping_summary "$work/pings-silent.txt")" \
      pings_all_answered "$work/pings-silent.txt"
    save_log "$work/log-g1.txt"
    check "g.silent-check-still-running" "the check against the silent server ended within 8 s" \
      test "$(util count "$work/log-g1.txt" '  \.\.\.End')" = 0

    # Closing now: the program ends at once and writes its settings.
    t_close=$(now_ms)
    if stop_app; then
      echo "MEASURE close-during-check: $(($(now_ms) - t_close)) ms to the end of the process"
      pass "g.close-during-check-ends-program"
    else
      fail "g.close-during-check-ends-program" "WM_CLOSE during a check did not end the program ($stop_out)"
    fi
    got=$(util ini "$dir_g/setting.ini" dat url)
    check "g.close-during-check-writes-settings" "[dat] url is '$got', expected '$silent_g'" test "$got" = "$silent_g"
  else
    fail "g.answers-during-silent-check" "the check did not start"
  fi
else
  fail "g.answers-during-silent-check" "the window did not appear: $open_failed"
fi
stop_app >/dev/null

dir_g2=$(make_app_dir run-g2)
util write-ini "$dir_g2/setting.ini" <<EOF
[dat]
url=$base/test/read.cgi/test/bigslow16/
[timer]
interval=600000
EOF
if open_app "$dir_g2"; then
  press_return
  # 16 MiB arrive over about 6 s, then about 280,000 responses are parsed.
  if ping_while "$work/pings-large.txt" log_has_count '  \.\.\.End' 1; then
    echo "MEASURE pings-during-large-slow-answer: $(ping_summary "$work/pings-large.txt")"
    check "g.answers-during-large-slow-answer" "$(ping_summary "$work/pings-large.txt")" \
      pings_all_answered "$work/pings-large.txt"
    save_log "$work/log-g2.txt"
    check "g.large-answer-listed" "the large answer's check did not list its responses (log: $(tr '\r\n' '|' <"$work/log-g2.txt" | cut -c1-300))" \
      util block "$work/log-g2.txt" '  HTTP/1\.1 200 OK' '  LastModified: .*' '  新着有! レス1 - [0-9]{6}' '  \.\.\.End'
  else
    fail "g.answers-during-large-slow-answer" "the check of the large answer did not end within 90 s"
  fi
  if type_address "$base/test/read.cgi/test/big40/"; then
    timeout 10 xdotool key --clearmodifiers Return >/dev/null 2>&1
    if wait_until 30 log_has_count '  \.\.\.End' 2; then
      save_log "$work/log-g3.txt"
      check "g.oversized-answer-stops" "no size-limit line before the second '  ...End'" \
        util block "$work/log-g3.txt" '  Check Start\.\.\.' '  Download stopped: the answer is larger than 32 MiB' '  \.\.\.End'
    else
      fail "g.oversized-answer-stops" "the check of a 40 MiB answer did not end within 30 s"
    fi
  else
    fail "g.oversized-answer-stops" "could not type the address"
  fi
else
  fail "g.answers-during-large-slow-answer" "the window did not appear: $open_failed"
fi
check "g.no-error-box" "a message box appeared" no_error_box
# Closing with the large thread still listed.
t_close=$(now_ms)
if stop_app; then
  echo "MEASURE close-after-large-answer: $(($(now_ms) - t_close)) ms to the end of the process"
  pass "g.close-after-large-answer"
else
  fail "g.close-after-large-answer" "the program did not end within 50 s of WM_CLOSE (probe: $stop_out)"
fi

# --------------------------------------------------------------------------
# h. The detail pane answers the view's numbered messages sent from another
#    process: docs/examples/view_text.exe (the C example, built with the
#    program) finds the pane, reads its text back with ReadProcessMemory and
#    sends integer queries and commands without pointers.
# --------------------------------------------------------------------------
client="$build/docs/examples/view_text.exe"
# view_send MSG [WPARAM [LPARAM]]: the message's result, as the example prints it.
view_send() {
  local out
  out=$(timeout 60 "$WINE64" "$client" send "$@" 2>>"$work/client.err") || return 1
  printf '%s\n' "${out//$'\r'/}"
}
# view_check NAME WANT MSG [WPARAM [LPARAM]]: the message's result is WANT.
view_check() {
  local name=$1 want=$2 got
  shift 2
  got=$(view_send "$@") || got="no answer ($(tail -n 1 "$work/client.err" 2>/dev/null))"
  check "$name" "message $* answered '$got', expected '$want'" test "$got" = "$want"
}
# check_view_text NAME FILE: the example's text output (the line count, then
# the text) equals FILE byte for byte.
check_view_text() {
  local name=$1 want=$2 out="$work/view-text-$1.out"
  if timeout 60 "$WINE64" "$client" >"$out" 2>>"$work/client.err" && cmp -s "$want" "$out"; then
    pass "$name"
  else
    fail "$name" "$(util first-diff "$want" "$out")"
  fi
}

# The shown response: a body with tags, references, an anchor link, a "<br>"
# with and without spaces around it, character art with full-width spaces,
# more rows than the pane shows and a last row wider than the pane.
{
  printf '%s\n' '名無しさん<>sage<>2026/12/15(火) 13:00:00.00 ID:HhHhHh01<> 最初 <>メッセージのスレ'
  printf '名無しさん<>sage<>2026/12/15(火) 13:00:10.00 ID:HhHhHh02<> 一行目 &gt;&gt;1 <br> '
  printf '<a href="../test/read.cgi/test/1000000005/1" target="_blank">&gt;&gt;1</a> 参照<br>'
  printf '　　∧＿∧<br>　 （　´∀｀）&lt;タグではない&gt;<br> <br>&quot;引用&quot; &amp; <b>太字</b>末尾 '
  for i in $(seq 6 40); do printf '<br> 行%02d ' "$i"; done
  printf '<br>'
  for i in $(seq 1 60); do printf 'ＡＢ'; done
  printf ' <>\n'
} >"$work/thread-h.txt"
dat_h="$base/test/dat/1000000005.dat"
dir_h=$(make_app_dir run-h)
util write-ini "$dir_h/setting.ini" <<EOI
[dat]
url=$base/test/read.cgi/test/1000000005/
[timer]
interval=600000
EOI
shown_h=0
if [ ! -f "$client" ]; then
  fail "h.client-built" "$client not found (scripts/build.sh x86_64 builds it)"
elif ! util http PUT "$base/control/thread/test/1000000005" "$work/thread-h.txt" >/dev/null ||
  ! util dat-body "$dat_h" >"$work/body-h.txt" || ! hdr_h=$(util dat-header "$dat_h"); then
  fail "h.setup" "the board server refused or did not serve the thread"
elif ! open_app "$dir_h"; then
  fail "h.setup" "the window did not appear: $open_failed"
else
  press_return
  if wait_until 30 log_has_count '  \.\.\.End' 1 && wait_until 10 probe_is "$hdr_h" get-text 106; then
    shown_h=1
  else
    fail "h.setup" "the check did not show the newest response (label '$(probe get-text 106)', expected '$hdr_h')"
  fi
fi
if [ "$shown_h" = 1 ]; then
  read -r -a facts_h <<<"$(util text-facts "$work/body-h.txt")"
  n_h=${facts_h[0]}
  units_h=${facts_h[1]}
  last_h=${facts_h[$((n_h + 1))]}
  { printf '%d lines\n' "$n_h"; cat "$work/body-h.txt"; } >"$work/expect-h.txt"
  check_view_text "h.text-read-back" "$work/expect-h.txt"

  # Queries: the pane as the program set it up, just after loading the body.
  view_check "h.line-count" "$n_h" 0x482
  view_check "h.caret-row-at-start" 0 0x479
  view_check "h.caret-col-at-start" 0 0x478
  view_check "h.sel-kind-normal" 0 0x466
  view_check "h.no-selection" 0 0x467
  view_check "h.sel-length-0" 0 0x468
  view_check "h.horz-pos-at-start" 0 0x48C
  view_check "h.vert-pos-at-start" 0 0x48D
  view_check "h.font-size" 12 0x4A1
  view_check "h.font-style-regular" 10000 0x4A3
  view_check "h.font-charset-shiftjis" 128 0x4A4
  view_check "h.color-bk" $((239 | 239 << 8 | 239 << 16)) 0x4AA 0
  view_check "h.color-keyword-entry-10" $((255 << 16)) 0x4AA 11
  shows=$(for i in $(seq 0 11); do view_send 0x4AB "$i" || echo x; done | tr '\n' ' ')
  check "h.show-flags-all-off" "AEM_GETSHOW 0 to 11 answered '$shows'" test "$shows" = "0 0 0 0 0 0 0 0 0 0 0 0 "

  # Commands without pointers: to the end of the document (selecting all of
  # it and scrolling to the wide last row), back, then down and to the end of
  # the row.
  view_check "h.move-document-end" 0 0x592 1
  view_check "h.end-caret-row" "$((n_h - 1))" 0x479
  view_check "h.end-caret-col" "$last_h" 0x478
  view_check "h.end-selects" 1 0x467
  view_check "h.end-sel-length-whole-text" "$units_h" 0x468
  got=$(view_send 0x48D)
  check "h.end-scrolls-down" "AEM_GETVERTPOS answered '$got', expected more than 0" test "${got:-0}" -gt 0
  got=$(view_send 0x48C)
  check "h.end-scrolls-right" "AEM_GETHORZPOS answered '$got', expected more than 0" test "${got:-0}" -gt 0
  view_send 0x592 0 >/dev/null
  view_check "h.start-caret-row" 0 0x479
  view_check "h.start-no-selection" 0 0x467
  view_check "h.start-vert-pos" 0 0x48D
  view_check "h.start-horz-pos" 0 0x48C
  view_send 0x591 1 >/dev/null
  view_send 0x593 1 >/dev/null
  view_check "h.down-caret-row" 1 0x479
  view_check "h.line-end-caret-col" "${facts_h[3]}" 0x478
  view_check "h.two-rows-sel-length" "$((facts_h[2] + 2 + facts_h[3]))" 0x468
  view_send 0x4CC 2 4 >/dev/null
  view_check "h.line-sel-kind" 1 0x466
  view_check "h.line-sel-exists" 1 0x467

  # The pane is read-only: delete and new line change nothing.
  view_check "h.delete-answers-0" 0 0x52F
  view_check "h.newline-answers-0" 0 0x530
  check_view_text "h.read-only-text-kept" "$work/expect-h.txt"

  # Indexes and rows out of range, and a row whose line comes back only in an
  # out-parameter: answered, nothing changed, the program keeps running.
  view_check "h.color-index-12" 0 0x4AA 12
  view_check "h.color-index-minus-1" 0 0x4AA -1
  view_check "h.show-index-12" 0 0x4AB 12
  view_check "h.show-index-minus-1" 0 0x4AB -1
  view_check "h.get-line-huge-row" 0 0x483 0x7fffffffffffffff
  view_check "h.get-line-row-minus-1" 0 0x483 -1
  view_check "h.get-line-row-0" 0 0x483 0
  view_check "h.line-sel-far-rows" 0 0x4CC 0x7fffffff -0x80000000
  view_check "h.caret-pos-far" 0 0x4C8 0x7fffffff 0x7fffffff
  check "h.answers-after-bad-indexes" "no answer to WM_NULL within 5 s" probe ping 5000
  view_check "h.line-count-after-bad-indexes" "$n_h" 0x482
  # Pointers from this process mean nothing there; addresses in the first
  # 64 KiB are never mapped on Windows: the messages read nothing and act
  # on nothing.
  view_check "h.set-text-foreign-pointer" 0 0x4C9 0x10
  view_check "h.set-text-foreign-pointer-2" 0 0x4C9 0x8000
  view_check "h.set-sel-foreign-pointers" 0 0x4CA 0x30 0x30
  view_check "h.replace-lines-foreign-pointers" 0 0x4CE 0x20 0x40
  check "h.answers-after-foreign-pointers" "no answer to WM_NULL within 5 s" probe ping 5000
  check_view_text "h.foreign-pointers-text-kept" "$work/expect-h.txt"

  # Last: the clear message empties even the read-only pane.
  view_send 0x5F4 >/dev/null
  view_check "h.clear-one-line" 1 0x482
  printf '1 lines\n' >"$work/expect-h-clear.txt"
  check_view_text "h.clear-no-text" "$work/expect-h-clear.txt"
  view_check "h.clear-caret-row" 0 0x479
  check "h.answers-after-clear" "no answer to WM_NULL within 5 s" probe ping 5000
fi
if [ -n "$app_pid" ]; then
  if stop_app; then
    pass "h.close-ends-program"
  else
    fail "h.close-ends-program" "WM_CLOSE did not end the program ($stop_out)"
  fi
fi

# --------------------------------------------------------------------------
# i. The end of the session: the settings changed since the start are
#    written when the session ends (WM_ENDSESSION with TRUE), not when its end
#    is only asked for or cancelled, and again by a later close; `wineboot -e`
#    ends a Wine session the same way.
# --------------------------------------------------------------------------
dir_i=$(make_app_dir run-i)
ini_i="$dir_i/setting.ini"
url_i0="$base/test/read.cgi/test/1000000011/"
url_i1="$base/test/read.cgi/test/1000000012/"
url_i2="$base/test/read.cgi/test/1000000013/"
url_i3="$base/test/read.cgi/test/1000000014/"
util write-ini "$ini_i" <<EOI
[dat]
url=$url_i0
[timer]
interval=600000
EOI
ini_url_is() { [ "$(util ini "$ini_i" dat url 2>/dev/null)" = "$1" ]; }
if open_app "$dir_i" && type_address "$url_i1"; then
  answer=$(probe end-session 0)
  check "i.query-answers-true" "WM_QUERYENDSESSION answered '$answer', expected 1" test "$answer" = 1
  check "i.cancelled-end-saves-nothing" "[dat] url is '$(util ini "$ini_i" dat url)' after a cancelled end" \
    ini_url_is "$url_i0"
  # The probe returns once the window has handled WM_ENDSESSION.
  probe end-session 1 >/dev/null
  check "i.ended-session-saves" "[dat] url is '$(util ini "$ini_i" dat url)', expected '$url_i1'" \
    ini_url_is "$url_i1"
  check "i.program-lives-on" "the window does not answer after the end of the session" probe ping 5000
  if type_address "$url_i2"; then
    if stop_app; then
      pass "i.close-after-end-of-session"
    else
      fail "i.close-after-end-of-session" "WM_CLOSE did not end the program ($stop_out)"
    fi
    check "i.close-saves-again" "[dat] url is '$(util ini "$ini_i" dat url)', expected '$url_i2'" \
      ini_url_is "$url_i2"
  else
    fail "i.close-saves-again" "could not type the address"
  fi
else
  fail "i.setup" "the window did not appear or the address could not be typed"
fi
stop_app >/dev/null
# wineboot -e: Wine's own end of the session, for every program of the prefix.
if open_app "$dir_i" && type_address "$url_i3"; then
  timeout 60 "$WINE64" wineboot -e >"$work/wineboot-i.txt" 2>&1
  check "i.wineboot-end-saves" \
    "[dat] url is '$(util ini "$ini_i" dat url)' 30 s after 'wineboot -e', expected '$url_i3'" \
    wait_until 30 ini_url_is "$url_i3"
else
  fail "i.wineboot-setup" "the window did not appear or the address could not be typed"
fi
# The program may have been ended with the session.
if pid_running "$app_pid"; then stop_app >/dev/null; fi
stop_pid "$app_pid"
app_pid=
# wineboot -e may also end the process that holds Wine's desktop and tray.
if ! pid_running "$hold_pid"; then hold_desktop >/dev/null 2>&1; fi

# --------------------------------------------------------------------------
# j. HTTPS and delta downloads, as a user turns them on in setting.ini: the
#    dat comes over HTTPS from the page address's scheme; after the first
#    whole download a check asks for the kept last line and what follows
#    (206), which is that line alone when nothing changed.
# --------------------------------------------------------------------------
if [ -z "$tls_port" ]; then
  fail "j.https-server" "no HTTPS board server: $tls_note"
else
  printf '%s\n' '名無しさん<>sage<>2026/12/15(火) 14:00:00.00 ID:JjJjJj01<> 暗号で <>HTTPSのスレ' \
    '観測者<>sage<>2026/12/15(火) 14:00:10.00 ID:JjJjJj02<> 届く <>' >"$work/thread-j.txt"
  util http PUT "$base/control/thread/test/1000000021" "$work/thread-j.txt" >/dev/null
  dir_j=$(make_app_dir run-j)
  util write-ini "$dir_j/setting.ini" <<EOI
[dat]
url=https://127.0.0.1:$tls_port/test/read.cgi/test/1000000021/
https=1
delta=1
[timer]
interval=600000
[find]
name1=観測者
EOI
  if open_app "$dir_j"; then
    util http DELETE "$base/control/requests" >/dev/null
    press_return
    if wait_until 30 log_has_count '  \.\.\.End' 1; then
      save_log "$work/log-j1.txt"
      check "j.https-whole-first" "the first check did not list responses 1 to 2 with one hit (log: $(tr '\r\n' '|' <"$work/log-j1.txt" | cut -c1-300))" \
        util block "$work/log-j1.txt" '  HTTP/1\.1 200 OK' '  LastModified: .*' '  新着有! レス1 - 2' '  検索: \[観測者\] 1件'
    else
      fail "j.https-whole-first" "no check ended within 30 s"
    fi
    printf '%s\n' '観測者<>sage<>2026/12/15(火) 14:01:00.00 ID:JjJjJj03<> 差分だけ <>' >"$work/append-j.txt"
    util http POST "$base/control/append/test/1000000021" "$work/append-j.txt" >/dev/null
    press_return
    if wait_until 30 log_has_count '  \.\.\.End' 2; then
      save_log "$work/log-j2.txt"
      check "j.delta-206" "the second check did not log a 206 with response 3 and one hit" \
        util block "$work/log-j2.txt" '  HTTP/1\.1 206 Partial Content' '  LastModified: .*' '  新着有! レス3 - 3' \
        '  検索: \[観測者\] 1件' '  \.\.\.End'
      check "j.delta-list" "list count $(probe list-count), expected 3" wait_until 10 probe_is 3 list-count
    else
      fail "j.delta-206" "no second check ended within 30 s"
    fi
    press_return
    if wait_until 30 log_has_count '  \.\.\.End' 3; then
      save_log "$work/log-j3.txt"
      check "j.delta-unchanged" "the third check did not log 206 and '  新着無'" \
        util block "$work/log-j3.txt" '  HTTP/1\.1 206 Partial Content' '  新着無' '  \.\.\.End'
    else
      fail "j.delta-unchanged" "no third check ended within 30 s"
    fi
    util requests "$base" >"$work/requests-j.txt"
    got=$(awk '{print $1, $3, ($4 == "-" ? "whole" : "range")}' "$work/requests-j.txt" | tr '\n' ',')
    check "j.server-saw" "the server saw '$got'" test "$got" = "200 1 whole,206 1 range,206 1 range,"
  else
    fail "j.setup" "the window did not appear: $open_failed"
  fi
  stop_app >/dev/null
fi

# --------------------------------------------------------------------------
# n. The next thread ("[thread] next=1|2"): when the watched thread ends, the
#    board's subject.txt is searched; among decoys only the real next
#    thread is shown, with next=2 its dat is verified and the watch moves
#    there. Each case has a board of its own, whose list the test sets.
# --------------------------------------------------------------------------
# nx_line N NAME BODY [TITLE]: one dat line.
nx_line() {
  printf '%s<>sage<>2023/11/15(水) 10:00:%02d.00 ID:NxNx%04d<> %s <>%s\n' "$2" "$1" "$1" "$3" "${4:-}"
}
# nx_put BOARD KEY: the lines on stdin become the thread BOARD/KEY.
nx_put() {
  cat >"$work/nx-thread.txt"
  util http PUT "$base/control/thread/$1/$2" "$work/nx-thread.txt" >/dev/null
}
nx_full_line='1001<><>Over 1000 Thread<> このスレッドは１０００を超えました。 <>'
# nx_ended BOARD KEY TITLE [BODY3]: a full thread: three responses (the
# third's body BODY3) and the board's last line.
nx_ended() {
  { nx_line 1 名無しさん 一つ目 "$3"; nx_line 2 名無しさん 二つ目; nx_line 3 名無しさん "${4:-三つ目}"
    printf '%s\n' "$nx_full_line"; } | nx_put "$1" "$2"
}
# nx_live BOARD KEY TITLE: a live thread of two responses, the second by 観測者.
nx_live() {
  { nx_line 1 名無しさん 次の一つ目 "$3"; nx_line 2 観測者 次の二つ目; } | nx_put "$1" "$2"
}
# nx_subject BOARD LASTMOD LINE...: the board's subject.txt.
nx_subject() {
  local board=$1 lastmod=$2
  shift 2
  printf '%s\n' "$@" >"$work/nx-subject.txt"
  util http PUT "$base/control/subject/$board?lastmod=$lastmod" "$work/nx-subject.txt" >/dev/null
}
# The decoys every board lists: an older thread with a higher number, the
# ended thread, a full one, an unrelated one with many responses, a broken
# line and two more threads.
nx_decoys=('1600000000.dat<>オリスケル観測スレ Part13 (300)'
  '1700000000.dat<>オリスケル観測スレ Part12 (1001)'
  '1700040000.dat<>オリスケル観測スレ Part14 (1000)'
  '1700070000.dat<>雑談総合スレ 8 (999)'
  '1700070500.dat<>壊れた行'
  '1700080000.dat<>今日の天気 (40)'
  '1700090000.dat<>自作PC相談室 (5)')
# nx_app NAME BOARD INTERVAL [THREAD-LINE...]: a program folder whose
# setting.ini watches BOARD/1700000000 for 観測者, with these [thread] lines.
nx_app() {
  local dir name=$1 board=$2 interval=$3
  shift 3
  dir=$(make_app_dir "run-$name")
  {
    printf '[dat]\nurl=%s\n[timer]\ninterval=%s\n[find]\nname1=観測者\n' \
      "$base/test/read.cgi/$board/1700000000/" "$interval"
    if [ $# -gt 0 ]; then printf '[thread]\n'; printf '%s\n' "$@"; fi
  } | util write-ini "$dir/setting.ini"
  printf '%s\n' "$dir"
}
nx_page() { printf '%s/test/read.cgi/%s/%s/' "$base" "$1" "$2"; }
# nx_requests BOARD REGEX: the requests of the board's paths matching REGEX.
nx_requests() { util requests-to "$base" "/$1/$2"; }
nx_log_text() { tr '\r\n' '|' <"$1" | cut -c1-600; }

# n1: next=2 among the decoys and a later duplicate: only the real next
# thread is shown, verified and moved to; its first check counts 観測者.
nx_ended nxa 1700000000 'オリスケル観測スレ Part12'
nx_live nxa 1700050000 'オリスケル観測スレ Part13'
nx_subject nxa 1700000100 "${nx_decoys[@]}" '1700050000.dat<>オリスケル観測スレ Part13 (2)' \
  '1700060000.dat<>オリスケル観測スレ　Ｐａｒｔ１３ (1)'
next_a=$(nx_page nxa 1700050000)
dir_n1=$(nx_app n1 nxa 600000 next=2)
if open_app "$dir_n1"; then
  press_return
  if wait_until 40 log_has_count '  次スレへ移動: .*' 1 && wait_until 30 log_has_count '  \.\.\.End' 3; then
    save_log "$work/log-n1.txt"
    check "n1.end" "the check did not log the end (log: $(nx_log_text "$work/log-n1.txt"))" \
      util block "$work/log-n1.txt" '  検索: \[観測者\] 0件' '  スレッド終了: 1000超' '  \.\.\.End' ''
    check "n1.search" "no search block that shows only Part13 and moves there (log: $(nx_log_text "$work/log-n1.txt"))" \
      util block "$work/log-n1.txt" "$date_rx" "  次スレ検索: $base/nxa/subject\\.txt" '  HTTP/1\.1 200 OK' \
      "  次スレ候補: オリスケル観測スレ Part13 \\(10\\) $next_a" "  次スレへ移動: $next_a" '  \.\.\.End' ''
    check "n1.next-checked" "the next thread's check did not list its 2 responses with one hit" \
      util block "$work/log-n1.txt" '  Check Start\.\.\.' '  HTTP/1\.1 200 OK' '  LastModified: .*' '  新着有! レス1 - 2' \
      '  検索: \[観測者\] 1件' '  \.\.\.End'
    check "n1.box" "the address box holds '$(probe get-text 101)', expected $next_a" probe_is "$next_a" get-text 101
    nx_requests nxa '(subject\.txt|dat/.*)' >"$work/req-n1.txt"
    got=$(awk '{print $1, $2, $4}' "$work/req-n1.txt" | tr '\n' ',')
    check "n1.server-saw" "the server saw '$got'" test "$got" = \
      "/nxa/dat/1700000000.dat 200 1,/nxa/subject.txt 200 1,/nxa/dat/1700050000.dat 200 1,/nxa/dat/1700050000.dat 200 1,"
  else
    save_log "$work/log-n1.txt"
    fail "n1.search" "no move within 70 s (log: $(nx_log_text "$work/log-n1.txt"))"
  fi
else
  fail "n1.setup" "the window did not appear: $open_failed"
fi
stop_app >/dev/null

# n2: next=1, full-width digits and board tags: the candidate is shown as
# listed, scoring 10, and the watch stays.
nx_ended nxb 1700000000 'オリスケル観測スレ Ｐａｒｔ２２ [無断転載禁止]&copy;5ch.net'
nx_live nxb 1700050000 'オリスケル観測スレ　Ｐａｒｔ２３ [無断転載禁止]&copy;2ch.net'
nx_subject nxb 1700000100 '1700000000.dat<>オリスケル観測スレ Ｐａｒｔ２２ [無断転載禁止]&copy;5ch.net (1001)' \
  '1700050000.dat<>オリスケル観測スレ　Ｐａｒｔ２３ [無断転載禁止]&copy;2ch.net (2)' '1700080000.dat<>今日の天気 (40)'
page_b=$(nx_page nxb 1700000000)
dir_n2=$(nx_app n2 nxb 600000 next=1)
if open_app "$dir_n2"; then
  press_return
  if wait_until 40 log_has_count '  \.\.\.End' 2; then
    save_log "$work/log-n2.txt"
    check "n2.shown" "no block that shows the full-width candidate as listed (log: $(nx_log_text "$work/log-n2.txt"))" \
      util block "$work/log-n2.txt" '  HTTP/1\.1 200 OK' \
      "  次スレ候補: オリスケル観測スレ　Ｐａｒｔ２３ \\[無断転載禁止\\]&copy;2ch\\.net \\(10\\) $(nx_page nxb 1700050000)" \
      '  \.\.\.End'
    check "n2.no-move" "next=1 moved the watch" test "$(util count "$work/log-n2.txt" '  次スレへ移動: .*')" = 0
    check "n2.box" "the address box holds '$(probe get-text 101)'" probe_is "$page_b" get-text 101
  else
    fail "n2.shown" "no search block within 40 s"
  fi
else
  fail "n2.setup" "the window did not appear: $open_failed"
fi
stop_app >/dev/null

# n3: next=2, a next thread with another title, linked from the ended
# thread's last responses: 5 by its title, 8 with the link, moved to.
nx_ended nxc 1700000000 'オリスケル観測スレ Part12' "次スレ立てました $(nx_page nxc 1700055000)"
nx_live nxc 1700055000 'オリスケル観測スレ Part12 延長'
nx_subject nxc 1700000100 "${nx_decoys[@]}" '1700055000.dat<>オリスケル観測スレ Part12 延長 (2)'
next_c=$(nx_page nxc 1700055000)
dir_n3=$(nx_app n3 nxc 600000 next=2)
if open_app "$dir_n3"; then
  press_return
  if wait_until 40 log_has_count '  次スレへ移動: .*' 1; then
    save_log "$work/log-n3.txt"
    check "n3.linked" "no block that moves to the linked thread (log: $(nx_log_text "$work/log-n3.txt"))" \
      util block "$work/log-n3.txt" '  HTTP/1\.1 200 OK' "  次スレ候補: オリスケル観測スレ Part12 延長 \\(8\\) $next_c" \
      "  次スレへ移動: $next_c" '  \.\.\.End'
    check "n3.box" "the address box holds '$(probe get-text 101)'" wait_until 10 probe_is "$next_c" get-text 101
  else
    save_log "$work/log-n3.txt"
    fail "n3.linked" "no move within 40 s (log: $(nx_log_text "$work/log-n3.txt"))"
  fi
else
  fail "n3.setup" "the window did not appear: $open_failed"
fi
stop_app >/dev/null

# n4: next=2 with timed checks every 2 s: the next thread appears on the
# board only after a few searches (repeats ask with If-Modified-Since and get
# 304 while the list is unchanged).
nx_ended nxd 1700000000 'オリスケル観測スレ Part12'
nx_subject nxd 1700000100 "${nx_decoys[@]}"
next_d=$(nx_page nxd 1700050000)
dir_n4=$(nx_app n4 nxd 2000 next=2)
nx_searches_at_least() { [ "$(nx_requests nxd 'subject\.txt' | wc -l)" -ge "$1" ]; }
start_app "$dir_n4" "$dir_n4"
if probe wait-window 30 >/dev/null && wait_until 60 nx_searches_at_least 3; then
  nx_live nxd 1700050000 'オリスケル観測スレ Part13'
  nx_subject nxd 1700000200 "${nx_decoys[@]}" '1700050000.dat<>オリスケル観測スレ Part13 (2)'
  if wait_until 30 log_has_count '  次スレへ移動: .*' 1; then
    save_log "$work/log-n4.txt"
    check "n4.found-later" "no block that moves to the thread that appeared (log: $(nx_log_text "$work/log-n4.txt"))" \
      util block "$work/log-n4.txt" '  HTTP/1\.1 200 OK' "  次スレ候補: オリスケル観測スレ Part13 \\(10\\) $next_d" \
      "  次スレへ移動: $next_d" '  \.\.\.End'
    check "n4.unchanged-304" "no search logged a 304" \
      util block "$work/log-n4.txt" "  次スレ検索: $base/nxd/subject\\.txt" '  HTTP/1\.1 304 Not Modified' '  \.\.\.End'
    nx_requests nxd 'subject\.txt' >"$work/req-n4.txt"
    check "n4.if-modified-since" "the repeats did not ask with If-Modified-Since: $(tr '\n' ',' <"$work/req-n4.txt")" \
      grep -q '^/nxd/subject\.txt 304 [A-Z][a-z][a-z],_' "$work/req-n4.txt"
    check "n4.ended-dat-once" "the ended dat was asked for again by the timer" \
      test "$(nx_requests nxd 'dat/1700000000\.dat' | wc -l)" = 1
    check "n4.box" "the address box holds '$(probe get-text 101)'" wait_until 10 probe_is "$next_d" get-text 101
  else
    save_log "$work/log-n4.txt"
    fail "n4.found-later" "no move within 30 s of the thread's appearance (log: $(nx_log_text "$work/log-n4.txt"))"
  fi
else
  fail "n4.setup" "no window, or fewer than 3 searches within 60 s"
fi
stop_app >/dev/null

# n5: next=2, the listed next thread's dat is already full: refused, and the
# watch stays.
nx_ended nxe 1700000000 'オリスケル観測スレ Part12'
{ nx_line 1 名無しさん 一つ目 'オリスケル観測スレ Part13'; nx_line 2 名無しさん 二つ目; printf '%s\n' "$nx_full_line"; } |
  nx_put nxe 1700050000
nx_subject nxe 1700000100 "${nx_decoys[@]}" '1700050000.dat<>オリスケル観測スレ Part13 (12)'
page_e=$(nx_page nxe 1700000000)
dir_n5=$(nx_app n5 nxe 600000 next=2)
if open_app "$dir_n5"; then
  press_return
  if wait_until 40 log_has_count '  次スレ候補除外: .*' 1; then
    save_log "$work/log-n5.txt"
    check "n5.refused" "no block that refuses the full thread (log: $(nx_log_text "$work/log-n5.txt"))" \
      util block "$work/log-n5.txt" "  次スレ候補: オリスケル観測スレ Part13 \\(10\\) $(nx_page nxe 1700050000)" \
      "  次スレ候補除外: $(nx_page nxe 1700050000) \\(1000超\\)" '  \.\.\.End'
    check "n5.no-move" "the watch moved to a full thread" test "$(util count "$work/log-n5.txt" '  次スレへ移動: .*')" = 0
    check "n5.box" "the address box holds '$(probe get-text 101)'" probe_is "$page_e" get-text 101
  else
    save_log "$work/log-n5.txt"
    fail "n5.refused" "no refusal within 40 s (log: $(nx_log_text "$work/log-n5.txt"))"
  fi
else
  fail "n5.setup" "the window did not appear: $open_failed"
fi
stop_app >/dev/null

# n6: the same ended thread and board without the setting gives the Part's
# lines, and with end=1 alone the end without a search; subject.txt is never
# asked for.
nx_ended nxf 1700000000 'オリスケル観測スレ Part12'
nx_live nxf 1700050000 'オリスケル観測スレ Part13'
nx_subject nxf 1700000100 "${nx_decoys[@]}" '1700050000.dat<>オリスケル観測スレ Part13 (2)'
for mode in off end; do
  if [ "$mode" = off ]; then dir_n6=$(nx_app "n6-$mode" nxf 600000); else dir_n6=$(nx_app "n6-$mode" nxf 600000 end=1); fi
  if open_app "$dir_n6"; then
    press_return
    if wait_until 30 log_has_count '  \.\.\.End' 1; then
      save_log "$work/log-n6-$mode.txt"
      if [ "$mode" = off ]; then
        check "n6.off-part-lines" "not the Part's block (log: $(nx_log_text "$work/log-n6-$mode.txt"))" \
          util block "$work/log-n6-$mode.txt" '  Check Start\.\.\.' '  HTTP/1\.1 200 OK' '  LastModified: .*' \
          '  新着有! レス1 - 4' '  検索: \[観測者\] 0件' '  \.\.\.End' ''
      else
        check "n6.end-only" "not the end without a search (log: $(nx_log_text "$work/log-n6-$mode.txt"))" \
          util block "$work/log-n6-$mode.txt" '  新着有! レス1 - 4' '  検索: \[観測者\] 0件' '  スレッド終了: 1000超' \
          '  \.\.\.End' ''
      fi
      # A search would follow at once: one more check by hand gives it time
      # to show itself.
      press_return
      wait_until 30 log_has_count '  \.\.\.End' 2 || true
      save_log "$work/log-n6-$mode.txt"
      check "n6.$mode-no-search" "a next thread line was logged" \
        test "$(util count "$work/log-n6-$mode.txt" '  次スレ.*')" = 0
      check "n6.$mode-no-subject" "subject.txt was asked for" test "$(nx_requests nxf 'subject\.txt' | wc -l)" = 0
    else
      fail "n6.$mode" "no check ended within 30 s"
    fi
  else
    fail "n6.$mode-setup" "the window did not appear: $open_failed"
  fi
  stop_app >/dev/null
done

# --------------------------------------------------------------------------
# Measurement: what one check transfers on a 1000-response thread with one
# new response, whole against delta=1 (bytes the board server sent).
# --------------------------------------------------------------------------
# check_by_hand N: Enter in the address box until the log shows N ends of
# checks (a keystroke can be lost while the window comes up).
check_by_hand() {
  local try
  for try in 1 2 3; do
    press_return
    wait_until 20 log_has_count '  \.\.\.End' "$1" && return 0
  done
  return 1
}
util dat-lines 1000 >"$work/thread-k.txt"
for mode in whole delta; do
  if [ "$mode" = whole ]; then key_k=1000000031 delta_k=0; else key_k=1000000032 delta_k=1; fi
  util http PUT "$base/control/thread/test/$key_k" "$work/thread-k.txt" >/dev/null
  dir_k=$(make_app_dir "run-k-$mode")
  util write-ini "$dir_k/setting.ini" <<EOI
[dat]
url=$base/test/read.cgi/test/$key_k/
delta=$delta_k
[timer]
interval=600000
EOI
  if open_app "$dir_k" && check_by_hand 1; then
    printf '%s\n' '名無しさん<>sage<>2026/12/15(火) 15:00:00.00 ID:KkKkKk01<> 千一 <>' >"$work/append-k.txt"
    util http POST "$base/control/append/test/$key_k" "$work/append-k.txt" >/dev/null
    util http DELETE "$base/control/requests" >/dev/null
    if check_by_hand 2; then
      util requests "$base" >"$work/requests-k.txt"
      read -r st_k bytes_k _ <"$work/requests-k.txt"
      echo "MEASURE check-transfer-$mode: $bytes_k bytes sent (status $st_k) for one new response on a 1000-response thread"
      util http DELETE "$base/control/requests" >/dev/null
      if check_by_hand 3; then
        util requests "$base" >"$work/requests-k.txt"
        read -r st_k bytes_k _ <"$work/requests-k.txt"
        echo "MEASURE check-transfer-$mode-unchanged: $bytes_k bytes sent (status $st_k) for an unchanged 1000-response thread"
      fi
    else
      echo "MEASURE check-transfer-$mode: no second check within 60 s"
    fi
  else
    echo "MEASURE check-transfer-$mode: the first check did not end"
  fi
  stop_app >/dev/null
done

# --------------------------------------------------------------------------
# l. Moved addresses ([dat] redirect=1) and the thread's end ([thread]
#    end=1), one table of cases against the board server. Each case runs in
#    a fresh program twice, with its setting and without it; without it the
#    log is the plain check's. The moved dat's other addresses are the
#    server's HTTPS port and its second plain port.
# --------------------------------------------------------------------------
extra_port=${BOARD_SERVER_EXTRA_PORTS:-}
# rx TEXT: TEXT as a regular expression that matches it literally.
rx() { printf '%s' "$1" | sed 's/[].[^$*+?(){}|\\]/\\&/g'; }
# l_thread [LINE]: a new thread l/$l_k of two responses, and LINE after them.
l_n=0
l_thread() {
  l_n=$((l_n + 1))
  l_k=$((2000000000 + l_n))
  printf '%s\n' '名無しさん<>sage<>2026/12/15(火) 16:00:00.00 ID:LlLlLl01<> 一つ目 <>終わるスレ Part1' \
    '名無しさん<>sage<>2026/12/15(火) 16:00:10.00 ID:LlLlLl02<> 二つ目 <>' >"$work/thread-l.txt"
  [ $# -gt 0 ] && printf '%s\n' "$1" >>"$work/thread-l.txt"
  util http PUT "$base/control/thread/l/$l_k" "$work/thread-l.txt" >/dev/null
  l_dat="$base/l/dat/$l_k.dat"
  l_page="$base/test/read.cgi/l/$l_k/"
}
# l_append LINE: one more response in the thread.
l_append() {
  printf '%s\n' "$1" >"$work/append-l.txt"
  util http POST "$base/control/append/l/$l_k" "$work/append-l.txt" >/dev/null
}
# l_answer QUERY: the thread's dat answers as the query says (status=...,
# location=..., port=...); l_fall: the thread falls off the board.
l_answer() { util http PUT "$base/control/answer/l/$l_k?$1" >/dev/null; }
l_fall() { util http POST "$base/control/fall/l/$l_k" >/dev/null; }
urlq() { python3 -c 'import sys, urllib.parse; print(urllib.parse.quote(sys.argv[1], safe=""))' "$1"; }
# l_open NAME INI-LINE...: the program on a setting.ini of these lines.
l_open() {
  local dir
  dir=$(make_app_dir "run-l-$1")
  shift
  printf '%s\n' "$@" | util write-ini "$dir/setting.ini"
  l_ends=0
  open_app "$dir"
}
# l_check: one more check by hand, waited for.
l_check() {
  l_ends=$((l_ends + 1))
  check_by_hand "$l_ends"
}
# l_expect NAME PATTERN...: the latest check's block is these lines.
l_expect() {
  local name=$1 out
  shift
  save_log "$work/log-l.txt"
  if out=$(util block "$work/log-l.txt" '  Check Start\.\.\.' "$@" '  \.\.\.End'); then
    pass "$name"
  else
    fail "$name" "$out (log tail: $(tail -n 12 "$work/log-l.txt" | tr '\r\n' '|'))"
  fi
}
l_close() { stop_app >/dev/null; }

# The end markers: a watched name in the marker line is no hit with end=1;
# Enter checks the ended thread again and logs its end again.
while IFS='|' read -r l_name l_watch l_marker l_reason; do
  for l_on in 1 0; do
    l_thread "$l_marker"
    if l_open "$l_name-$l_on" '[dat]' "url=$l_page" '[thread]' "end=$l_on" '[timer]' 'interval=600000' \
      '[find]' "name1=$l_watch" && l_check; then
      if [ "$l_on" = 1 ]; then
        l_expect "l.$l_name-end" '  HTTP/1\.1 200 OK' '  LastModified: .*' '  新着有! レス1 - 3' \
          "  検索: \[$l_watch\] 0件" "  スレッド終了: $l_reason"
        l_check
        l_expect "l.$l_name-again-by-hand" '  HTTP/1\.1 200 OK' '  新着無' "  スレッド終了: $l_reason"
      else
        l_expect "l.$l_name-off" '  HTTP/1\.1 200 OK' '  LastModified: .*' '  新着有! レス1 - 3' \
          "  検索: \[$l_watch\] 1件"
      fi
    else
      fail "l.$l_name-$l_on" "the program did not check (${open_failed:-no ...End})"
    fi
    l_close
  done
done <<'EOC'
full|1001|1001<><>Over 1000 Thread<> このスレッドは１０００を超えました。 <>|1000超
stopped|停止|停止しました。。。<>停止<>停止<> 真・スレッドストッパー。。。 <>|停止
moved|移転|移転しました。<><>移転<> このスレッドは移転しました。 <>移転|移転
EOC

# One 404, then the thread answers again: no end, either way.
for l_on in 1 0; do
  l_thread
  if l_open "one404-$l_on" '[dat]' "url=$l_page" '[thread]' "end=$l_on" '[timer]' 'interval=600000' \
    '[find]' 'name1=観測者' && l_check; then
    l_answer 'status=404'
    l_check
    l_expect "l.one-404-$l_on" '  HTTP/1\.1 404 Not Found'
    util http DELETE "$base/control/answer/l/$l_k" >/dev/null
    l_append '観測者<>sage<>2026/12/15(火) 16:01:00.00 ID:LlLlLl03<> 戻った <>'
    l_check
    l_expect "l.one-404-then-200-$l_on" '  HTTP/1\.1 200 OK' '  LastModified: .*' '  新着有! レス3 - 3' \
      '  検索: \[観測者\] 1件'
  else
    fail "l.one-404-$l_on" "the program did not check (${open_failed:-no ...End})"
  fi
  l_close
done

# Two 404s in a row on timed checks: the oyster copy holds one more response
# by the watched name, which sounds (the window comes back from the tray),
# then the end; no timed request after it. Without the setting: no oyster
# request, no hit, and the timer goes on asking.
for l_on in 1 0; do
  l_thread
  if l_open "fallen-$l_on" '[dat]' "url=$l_page" '[thread]' "end=$l_on" '[timer]' 'interval=6000' \
    '[find]' 'name1=観測者'; then
    probe minimize >/dev/null
    if wait_until 30 log_has_count '  \.\.\.End' 1 && wait_until 10 probe_is 0 visible; then
      # Before the next tick: the last response, then the fall. With the
      # setting, the server's list starts before them (every 404 counts);
      # without it, after them (only 404s may follow).
      [ "$l_on" = 1 ] && util http DELETE "$base/control/requests" >/dev/null
      l_append '観測者<>sage<>2026/12/15(火) 16:02:00.00 ID:LlLlLl04<> 落ちる前に <>'
      l_fall
      [ "$l_on" = 0 ] && util http DELETE "$base/control/requests" >/dev/null
      if [ "$l_on" = 1 ]; then
        if wait_until 40 log_has_count '  スレッド終了: dat落ち' 1; then
          l_expect "l.fallen-oyster-copy" '  HTTP/1\.1 404 Not Found' '  HTTP/1\.1 200 OK' '  LastModified: .*' \
            '  新着有! レス3 - 3' '  検索: \[観測者\] 1件' '  スレッド終了: dat落ち'
          check "l.fallen-sounds-and-restores" "the window stayed in the tray" wait_until 10 probe_is 1 visible
          util requests "$base" >"$work/requests-l.txt"
          # Two intervals later: no request since the end.
          util http DELETE "$base/control/requests" >/dev/null
          until_l=$(($(date +%s) + 13))
          wait_until 20 seconds_passed "$until_l"
          util requests "$base" >"$work/requests-l2.txt"
          check "l.fallen-no-timed-request" "the server saw $(wc -l <"$work/requests-l2.txt") request(s) after the end" \
            test ! -s "$work/requests-l2.txt"
          # The last three: a timed check may come between the clearing of
          # the server's list and the fall.
          got=$(awk '{print $1}' "$work/requests-l.txt" | tail -n 3 | tr '\n' ',')
          check "l.fallen-requests" "the server saw '$(awk '{print $1}' "$work/requests-l.txt" | tr '\n' ',')'" \
            test "$got" = "404,404,200,"
        else
          fail "l.fallen-oyster-copy" "no end within 40 s (log tail: $(save_log "$work/log-l.txt"; tail -n 8 "$work/log-l.txt" | tr '\r\n' '|'))"
        fi
      else
        if wait_until 40 log_has_count '  HTTP/1\.1 404 Not Found' 3; then
          l_expect "l.fallen-off" '  HTTP/1\.1 404 Not Found'
          check "l.fallen-off-stays-in-tray" "the window came back" probe_is 0 visible
          util requests "$base" >"$work/requests-l.txt"
          got=$(awk '{print $1}' "$work/requests-l.txt" | sort -u | tr '\n' ',')
          check "l.fallen-off-only-404s" "the server answered '$got'" test "$got" = "404,"
        else
          fail "l.fallen-off" "fewer than three 404s within 40 s"
        fi
      fi
    else
      fail "l.fallen-$l_on" "the first timed check did not end in the tray"
    fi
  else
    fail "l.fallen-$l_on" "the window did not appear: $open_failed"
  fi
  l_close
done

# A redirect into oyster: the thread fell; its final copy is read at once.
for l_on in 1 0; do
  l_thread
  if l_open "oyster-$l_on" '[dat]' "url=$l_page" '[thread]' "end=$l_on" '[timer]' 'interval=600000' \
    '[find]' 'name1=観測者' && l_check; then
    l_append '観測者<>sage<>2026/12/15(火) 16:03:00.00 ID:LlLlLl05<> 倉庫へ <>'
    l_fall
    l_answer "status=301&location=$(urlq "/l/oyster/${l_k:0:4}/$l_k.dat")"
    l_check
    if [ "$l_on" = 1 ]; then
      l_expect "l.oyster-redirect" '  HTTP/1\.1 301 Moved Permanently' '  HTTP/1\.1 200 OK' '  LastModified: .*' \
        '  新着有! レス3 - 3' '  検索: \[観測者\] 1件' '  スレッド終了: dat落ち'
    else
      l_expect "l.oyster-redirect-off" '  HTTP/1\.1 301 Moved Permanently'
    fi
  else
    fail "l.oyster-$l_on" "the program did not check (${open_failed:-no ...End})"
  fi
  l_close
done

# Moves: http to https and to another address (the second port) are
# followed with redirect=1, and the box takes the page address there;
# https to http and another path are refused either way.
if [ -z "$tls_port" ] || [ -z "$extra_port" ]; then
  fail "l.moves" "no HTTPS port ($tls_note) or no second port"
else
  while IFS='|' read -r l_name l_from l_code l_to_kind; do
    for l_on in 1 0; do
      l_thread
      case "$l_from" in
        http) from_port=$port from_dat=$l_dat from_page=$l_page ;;
        https)
          from_port=$tls_port
          from_dat="https://127.0.0.1:$tls_port/l/dat/$l_k.dat"
          from_page="https://127.0.0.1:$tls_port/test/read.cgi/l/$l_k/"
          ;;
      esac
      case "$l_to_kind" in
        https) to_dat="https://127.0.0.1:$tls_port/l/dat/$l_k.dat" to_page="https://127.0.0.1:$tls_port/test/read.cgi/l/$l_k/" ;;
        other) to_dat="http://127.0.0.1:$extra_port/l/dat/$l_k.dat" to_page="http://127.0.0.1:$extra_port/test/read.cgi/l/$l_k/" ;;
        http) to_dat=$l_dat to_page=$l_page ;;
        path) to_dat="http://127.0.0.1:$extra_port/l/dat/1999999999.dat" to_page= ;;
      esac
      l_answer "status=$l_code&port=$from_port&location=$(urlq "$to_dat")"
      if l_open "$l_name-$l_on" '[dat]' "url=$from_page" 'https=1' "redirect=$l_on" '[timer]' 'interval=600000' \
        '[find]' 'name1=観測者' && l_check; then
        if [ "$l_on" = 1 ] && [ -n "$to_page" ] && [ "$l_to_kind" != http ]; then
          l_expect "l.$l_name-followed" "  移転: $(rx "$from_dat") → $(rx "$to_dat")" '  HTTP/1\.1 200 OK' \
            '  LastModified: .*' '  新着有! レス1 - 2' '  検索: \[観測者\] 0件'
          check "l.$l_name-box" "the box holds '$(probe get-text 101)'" wait_until 10 probe_is "$to_page" get-text 101
          util http DELETE "$base/control/requests" >/dev/null
          l_check
          l_expect "l.$l_name-later" '  HTTP/1\.1 200 OK' '  新着無'
          util requests "$base" >"$work/requests-l.txt"
          check "l.$l_name-straight-there" "the server saw '$(tr '\n' ',' <"$work/requests-l.txt")'" \
            test "$(wc -l <"$work/requests-l.txt")" = 1
        else
          reason=$(case $l_code in 301) echo 'Moved Permanently' ;; 302) echo Found ;; 308) echo 'Permanent Redirect' ;; esac)
          l_expect "l.$l_name-$l_on-refused" "  HTTP/1\.1 $l_code $reason"
          check "l.$l_name-$l_on-box-kept" "the box holds '$(probe get-text 101)'" probe_is "$from_page" get-text 101
        fi
      else
        fail "l.$l_name-$l_on" "the program did not check (${open_failed:-no ...End})"
      fi
      l_close
      util http DELETE "$base/control/answer/l/$l_k" >/dev/null
    done
  done <<'EOC'
http-to-https|http|301|https
old-to-new-address|http|308|other
https-to-http|https|302|http
another-path|http|301|path
EOC
fi

# --------------------------------------------------------------------------
# Measurement: working set after a check of a 1000-response thread.
# --------------------------------------------------------------------------
util dat-lines 1000 >"$work/thread-m.txt"
util http PUT "$base/control/thread/test/1000000003" "$work/thread-m.txt" >/dev/null
dir_m=$(make_app_dir run-m)
util write-ini "$dir_m/setting.ini" <<EOF
[dat]
url=$base/test/read.cgi/test/1000000003/
[timer]
interval=3000
EOF
start_app "$dir_m" "$dir_m"
if probe wait-window 30 >/dev/null; then
  echo "MEASURE working-set-at-start: $(probe mem | awk '{printf "%.1f MiB (peak %.1f MiB, private %.1f MiB)", $1/1048576, $2/1048576, $3/1048576}'), VmRSS $(rss_kb "$app_pid") kB"
  if wait_until 60 log_has_count '  新着有! レス1 - 1000' 1 && wait_until 30 log_has_count '  \.\.\.End' 1; then
    sleep 1
    echo "MEASURE working-set-after-1000-responses: $(probe mem | awk '{printf "%.1f MiB (peak %.1f MiB, private %.1f MiB)", $1/1048576, $2/1048576, $3/1048576}'), VmRSS $(rss_kb "$app_pid") kB, list rows $(probe list-count)"
  else
    echo "MEASURE working-set-after-1000-responses: no completed check within 60 s"
  fi
else
  echo "MEASURE working-set: the program did not start"
fi
stop_app >/dev/null

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
