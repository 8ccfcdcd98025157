# Helpers of the end-to-end tests (scripts/e2e-tests.sh, scripts/package-tests.sh).
# Source it, do not run it:
#
#     work=$(mktemp -d ...)        # scratch folder; the helpers write into it
#     . scripts/board-server.sh
#     . scripts/e2e-lib.sh
#     ... trap, then . scripts/xvfb-env.sh and . scripts/wine-env.sh ...
#     build_probe || exit 2        # $work/probe.exe from tests/e2e/probe.cpp
#     hold_desktop || exit 2       # Wine's desktop process, held by $hold_pid
#
# It expects $root (the checkout) and $work, and uses $WINE64 from
# wine-env.sh once that is sourced. It defines the check counters (passed,
# failed, pass, fail, check), the probe wrappers, waiting, the log, starting
# and stopping the program ($app_pid), the tray and typing helpers.

# shellcheck shell=bash

app_pid=${app_pid:-}
hold_pid=${hold_pid:-}

# True while the process runs (a zombie that awaits its reaping does not count).
pid_running() {
  local state
  state=$(sed 's/^.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f1) || return 1
  [ -n "$state" ] && [ "$state" != Z ]
}

# Stops a process of ours by its ID: TERM, up to 5 s, then KILL; reaps it.
stop_pid() {
  local pid=$1 i
  [ -n "$pid" ] || return 0
  if pid_running "$pid"; then
    kill "$pid" 2>/dev/null
    for i in $(seq 1 50); do
      pid_running "$pid" || break
      sleep 0.1
    done
    pid_running "$pid" && kill -KILL "$pid" 2>/dev/null
  fi
  wait "$pid" 2>/dev/null
  return 0
}

# Builds $work/probe.exe, the window prober of tests/e2e/probe.cpp.
build_probe() {
  if ! x86_64-w64-mingw32-g++-posix -municode -static -O2 "$root/tests/e2e/probe.cpp" \
      -o "$work/probe.exe" -luser32 -lpsapi 2>"$work/probe-build.log"; then
    echo "${0##*/}: building the probe failed:" >&2
    cat "$work/probe-build.log" >&2
    return 1
  fi
}

# Wine's desktop process (explorer.exe, which also owns the tray) starts with
# the first window and ends a while after the last program; its cold start
# waits about 10 s for a service here. A user's desktop is always running, so
# a hidden window holds it for the whole run and start-up times are the
# program's own.
hold_desktop() {
  local hold_start
  "$WINE64" "$work/probe.exe" hold 1800 >"$work/hold.out" 2>&1 &
  hold_pid=$!
  hold_start=$(date +%s%N)
  for _ in $(seq 1 600); do
    grep -q ready "$work/hold.out" 2>/dev/null && break
    pid_running "$hold_pid" || break
    sleep 0.1
  done
  if ! grep -q ready "$work/hold.out" 2>/dev/null; then
    echo "${0##*/}: Wine's desktop did not start:" >&2
    cat "$work/hold.out" >&2
    return 1
  fi
  echo "MEASURE wine-desktop-start: $((($(date +%s%N) - hold_start) / 1000000)) ms"
}

util() { python3 "$root/tests/e2e/e2e_util.py" "$@"; }

passed=0
failed=0
pass() {
  echo "PASS $1"
  passed=$((passed + 1))
}
fail() {
  echo "FAIL $1: $2"
  failed=$((failed + 1))
}
# check NAME REASON COMMAND...: PASS when the command succeeds.
check() {
  local name=$1 reason=$2
  shift 2
  if "$@" >/dev/null; then pass "$name"; else fail "$name" "$reason"; fi
}

# probe ARGS...: runs the probe (bounded); prints its output without CRs.
probe() {
  local out rc
  out=$(timeout 90 "$WINE64" "$work/probe.exe" "$@" 2>>"$work/probe.err")
  rc=$?
  out=${out//$'\r'/}
  [ -n "$out" ] && printf '%s\n' "$out"
  return $rc
}

# probe_is VALUE ARGS...: the probe's output equals VALUE.
probe_is() {
  local want=$1 got
  shift
  got=$(probe "$@") || return 1
  [ "$got" = "$want" ]
}

# wait_until SECONDS COMMAND...: polls the command until it succeeds.
wait_until() {
  local seconds=$1 end
  shift
  end=$(($(date +%s) + seconds))
  while :; do
    "$@" && return 0
    [ "$(date +%s)" -ge "$end" ] && return 1
    sleep 0.2
  done
}

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# The log (MemoResponse, ID 102) into a file.
save_log() { probe get-text 102 >"$1"; }
log_has_count() { # FILE-PREFIX REGEX N: the log has at least N lines matching
  local f="$work/log-poll.txt" n
  save_log "$f" || return 1
  n=$(util count "$f" "$1") || return 1
  [ "$n" -ge "$2" ]
}

# A scratch folder with the program and its sound, as a user unpacks it.
make_app_dir() {
  local dir="$work/$1"
  mkdir -p "$dir"
  cp "$exe" "$dir/oriskel.exe"
  if [ -d "$wave_dir" ]; then
    cp -r "$wave_dir" "$dir/wave"
  fi
  printf '%s\n' "$dir"
}

# start_app DIR CWD: runs DIR/oriskel.exe in the background, current folder CWD.
start_app() {
  local dir=$1 cwd=$2
  (cd "$cwd" && exec "$WINE64" "$dir/oriskel.exe" >"$dir/stdout.txt" 2>"$dir/stderr.txt") &
  app_pid=$!
}

not_running() { ! pid_running "$1"; }

# stop_app: WM_CLOSE through the probe, then make sure the process is gone.
# Leaves the probe's answer in $stop_out; fails when the program did not end
# by itself (it is then killed).
stop_out=
stop_app() {
  local rc=0
  stop_out=
  if [ -z "$app_pid" ]; then return 0; fi
  stop_out=$(probe close 30) || rc=1
  wait_until 20 not_running "$app_pid" || rc=1
  stop_pid "$app_pid"
  app_pid=
  return $rc
}

# Clicks the first icon of Wine's tray window (X window "Wine System Tray").
click_tray_icon() {
  local x geom ax ay h
  x=$(timeout 10 xdotool search --onlyvisible --name '^Wine System Tray$' | head -n 1)
  [ -n "$x" ] || return 1
  geom=$(timeout 10 xwininfo -id "$x") || return 1
  ax=$(sed -n 's/^ *Absolute upper-left X: *\(-\{0,1\}[0-9]*\)$/\1/p' <<<"$geom")
  ay=$(sed -n 's/^ *Absolute upper-left Y: *\(-\{0,1\}[0-9]*\)$/\1/p' <<<"$geom")
  h=$(sed -n 's/^ *Height: *\([0-9]*\)$/\1/p' <<<"$geom")
  [ -n "$ax" ] && [ -n "$ay" ] && [ -n "$h" ] || return 1
  mouse_click $((ax + h / 2)) $((ay + h / 2))
}

tray_shown() { probe find-class "$tray_class" 2>/dev/null | grep -q ' 1$'; }
tray_hidden() { ! tray_shown; }

# Brings the window to the front and gives the address box the keyboard focus.
focus_address_box() {
  local xid rect l t r b
  xid=$(probe xid) || return 1
  timeout 10 xdotool windowactivate --sync "$xid" >/dev/null 2>&1 ||
    timeout 10 xdotool windowfocus --sync "$xid" >/dev/null 2>&1
  rect=$(probe ctrl-rect 101) || return 1
  read -r l t r b <<<"$rect"
  mouse_click $(((l + r) / 2)) $(((t + b) / 2))
  sleep 0.3
}

press_return() { focus_address_box && timeout 10 xdotool key --clearmodifiers Return >/dev/null 2>&1; }

# Types TEXT into the address box; retries when keystrokes were lost.
type_address() {
  local text=$1 try
  for try in 1 2 3; do
    focus_address_box || return 1
    timeout 10 xdotool key --clearmodifiers End shift+Home Delete >/dev/null 2>&1
    timeout 60 xdotool type --clearmodifiers --delay 40 "$text" >/dev/null 2>&1
    sleep 0.3
    if probe_is "$text" get-text 101; then return 0; fi
    echo "note: typing attempt $try gave '$(probe get-text 101)'" >&2
  done
  return 1
}

tray_class=__winex11_standalone_tray
rss_kb() { sed -n 's/^VmRSS:[[:space:]]*\([0-9]*\) kB$/\1/p' "/proc/$1/status" 2>/dev/null; }
