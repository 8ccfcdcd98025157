# A private X display for the GUI tests. Source it, do not run it:
#
#     . scripts/xvfb-env.sh || exit 1
#     trap xvfb_env_cleanup EXIT
#
# It starts Xvfb (1280x800x24, or XVFB_ENV_SCREEN; no TCP) on the first free display from :90 to
# :99, waits until the server answers, exports DISPLAY, starts the openbox
# window manager on it and defines xvfb_env_cleanup, which stops both by
# their process IDs. Every wait is bounded. Sourcing it again while its
# display runs does nothing. Set XVFB_ENV_VERBOSE=1 to see what it does.
#
# Exports: DISPLAY, XVFB_ENV_PID, XVFB_ENV_WM_PID. Defines mouse_click.

# shellcheck shell=bash

_xvfb_env_say() {
  [ -n "${XVFB_ENV_VERBOSE:-}" ] && echo "xvfb-env.sh: $*" >&2
  return 0
}

_xvfb_env_error() {
  echo "xvfb-env.sh: $*" >&2
}

# Stops a process by its ID: TERM, up to 5 s, then KILL.
_xvfb_env_stop() {
  local pid=$1 i
  [ -n "$pid" ] || return 0
  kill "$pid" 2>/dev/null || return 0
  for i in $(seq 1 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid" 2>/dev/null
  fi
  wait "$pid" 2>/dev/null
  return 0
}

xvfb_env_cleanup() {
  if [ -n "${XVFB_ENV_WM_PID:-}" ]; then
    _xvfb_env_say "stopping openbox ($XVFB_ENV_WM_PID)"
    _xvfb_env_stop "$XVFB_ENV_WM_PID"
  fi
  if [ -n "${XVFB_ENV_PID:-}" ]; then
    _xvfb_env_say "stopping Xvfb ($XVFB_ENV_PID) on $DISPLAY"
    _xvfb_env_stop "$XVFB_ENV_PID"
  fi
  if [ -n "${_XVFB_ENV_LOGDIR:-}" ] && [ -d "$_XVFB_ENV_LOGDIR" ]; then
    rm -rf "$_XVFB_ENV_LOGDIR"
  fi
  if [ -n "${_XVFB_ENV_OLD_DISPLAY+set}" ]; then
    export DISPLAY="$_XVFB_ENV_OLD_DISPLAY"
  else
    unset DISPLAY
  fi
  unset XVFB_ENV_PID XVFB_ENV_WM_PID _XVFB_ENV_LOGDIR _XVFB_ENV_OLD_DISPLAY
  return 0
}

# Waits up to $2 tenths of a second until display $1 answers; fails early
# when the server process $3 has died.
_xvfb_env_wait_display() {
  local display=$1 tenths=$2 pid=$3 i
  for i in $(seq 1 "$tenths"); do
    if DISPLAY="$display" timeout 5 xdpyinfo >/dev/null 2>&1; then
      return 0
    fi
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

_xvfb_env_setup() {
  local tool n display pid
  for tool in Xvfb xdpyinfo openbox timeout; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      _xvfb_env_error "'$tool' is missing (Debian packages xvfb, x11-utils, openbox, coreutils)"
      return 1
    fi
  done
  if ! _XVFB_ENV_LOGDIR=$(mktemp -d "${TMPDIR:-/tmp}/oriskel-xvfb.XXXXXX"); then
    _xvfb_env_error "cannot make a temporary folder"
    return 1
  fi
  if [ -n "${DISPLAY+set}" ]; then
    _XVFB_ENV_OLD_DISPLAY=$DISPLAY
  fi

  for n in $(seq 90 99); do
    display=":$n"
    # A lock file or socket means the display is taken (perhaps by a stale server).
    if [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; then
      continue
    fi
    Xvfb "$display" -screen 0 "${XVFB_ENV_SCREEN:-1280x800x24}" -nolisten tcp -noreset >"$_XVFB_ENV_LOGDIR/xvfb-$n.log" 2>&1 &
    pid=$!
    if _xvfb_env_wait_display "$display" 100 "$pid"; then
      XVFB_ENV_PID=$pid
      export DISPLAY="$display" XVFB_ENV_PID
      _xvfb_env_say "Xvfb $pid on $display"
      break
    fi
    # Lost a race for the display, or the server did not come up: try the next.
    _xvfb_env_stop "$pid"
  done
  if [ -z "${XVFB_ENV_PID:-}" ]; then
    _xvfb_env_error "could not start Xvfb on any display from :90 to :99"
    xvfb_env_cleanup
    return 1
  fi

  openbox --sm-disable >"$_XVFB_ENV_LOGDIR/openbox.log" 2>&1 &
  XVFB_ENV_WM_PID=$!
  export XVFB_ENV_WM_PID
  # openbox owns the selection WM_S0 once it manages the screen; wait for it
  # (bounded) so that the first window is already managed.
  local i
  for _ in $(seq 1 100); do
    if ! kill -0 "$XVFB_ENV_WM_PID" 2>/dev/null; then
      _xvfb_env_error "openbox exited at start; see its log:"
      cat "$_XVFB_ENV_LOGDIR/openbox.log" >&2
      xvfb_env_cleanup
      return 1
    fi
    if timeout 5 xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
      break
    fi
    sleep 0.1
  done
  _xvfb_env_say "openbox $XVFB_ENV_WM_PID"
  return 0
}

if [ -z "${XVFB_ENV_PID:-}" ] || ! kill -0 "$XVFB_ENV_PID" 2>/dev/null; then
  unset XVFB_ENV_PID XVFB_ENV_WM_PID
  _xvfb_env_setup || return 1 2>/dev/null || exit 1
fi

# mouse_click X Y: one left click at the screen point. "mousemove --sync"
# waits for the pointer to move, which it never does when it is already
# there: a second click at the same point clicks in place.
mouse_click() {
  local at
  at=$(timeout 10 xdotool getmouselocation 2>/dev/null)
  if [ "$at" != "${at#x:$1 y:$2 }" ]; then
    timeout 10 xdotool click 1 >/dev/null 2>&1
  else
    timeout 10 xdotool mousemove --sync "$1" "$2" click 1 >/dev/null 2>&1
  fi
}
