#!/usr/bin/env bash
# Drives the showcase's editable view as a user would, under Wine on a
# private X server: xdotool clicks, drags, Alt+drags, double clicks, margin
# clicks, typing, arrows and Shift+arrows; after each step the view's
# selection is copied (WM_COPY from another program) and compared.
#
#   scripts/showcase-edit-test.sh [BUILD_DIR]   (default build/x86_64, built)
#
# The exit status is 0 when every check passed.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root" || exit 2
build=${1:-build/x86_64}
exe=$root/$build/tools/oriskel-showcase.exe
helper=$root/$build/tests/wine/oriskel_clip_helper.exe
for f in "$exe" "$helper"; do
  [ -f "$f" ] || { echo "showcase-edit-test: $f not built" >&2; exit 2; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/oriskel-showcase-edit.XXXXXX") || exit 2
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  declare -F wine_env_cleanup >/dev/null && wine_env_cleanup
  declare -F xvfb_env_cleanup >/dev/null && xvfb_env_cleanup
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
# The window manager moves and resizes windows on Alt+drag; here Alt+drag
# belongs to the view (box selection), so openbox gets a configuration of
# its own without those bindings.
mkdir -p "$work/xdg/openbox"
if [ -f /etc/xdg/openbox/rc.xml ]; then
  sed 's/button="A-/button="W-C-S-/g' /etc/xdg/openbox/rc.xml > "$work/xdg/openbox/rc.xml"
  export XDG_CONFIG_HOME=$work/xdg
fi
# shellcheck source=xvfb-env.sh
. scripts/xvfb-env.sh || exit 2
# shellcheck source=wine-env.sh
. scripts/wine-env.sh || exit 2

title='Oriskel view showcase'
printf 'abc defghijklmnop\nghijkl\nmnopqr' > "$work/start.txt"
"$WINE64" "$exe" --edit "$("$WINE64" winepath -w "$work/start.txt" 2>/dev/null | tr -d '\r')" &
app_pid=$!
wid=$(timeout 60 xdotool search --sync --onlyvisible --name "^$title\$" | head -n 1)
[ -n "$wid" ] || { echo "showcase-edit-test: the window did not appear" >&2; exit 1; }
xdotool windowactivate --sync "$wid" 2>/dev/null || true
xdotool windowfocus --sync "$wid" 2>/dev/null || true

read -r left top _ _ < <("$WINE64" "$helper" view-rect "$title" | tr -d '\r')
[ -n "${left:-}" ] || { echo "showcase-edit-test: the view was not found" >&2; exit 1; }
# The text area starts right of the line numbers ("000000" in Mona: 48 dots)
# and below the ruler (12 pixels); rows are 18 pixels high.
x0=$((left + 49))
far=$((left + 48 + 500))
row() { echo $((top + 12 + 18 * $1 + 9)); }

failures=0
# Copies the view's selection through another program and compares it.
expect() {
  local name=$1 want=$2 got
  sleep 0.3
  "$WINE64" "$helper" copy-view "$title" "$(winepath_w "$work/got.txt")" >/dev/null 2>&1
  got=$(iconv -f UTF-16LE -t UTF-8 "$work/got.txt" 2>/dev/null | od -An -c | tr -s ' \n' ' ')
  want=$(printf '%b' "$want" | od -An -c | tr -s ' \n' ' ')
  if [ "$got" = "$want" ]; then
    echo "ok: $name"
  else
    echo "FAIL: $name: got [$got], wanted [$want]"
    failures=$((failures + 1))
  fi
}
winepath_w() { "$WINE64" winepath -w "$1" 2>/dev/null | tr -d '\r'; }
click() { xdotool mousemove --sync "$1" "$2" click 1; }
drag() {
  xdotool mousemove --sync "$1" "$2" mousedown 1
  xdotool mousemove --sync $(( ($1 + $3) / 2 )) $(( ($2 + $4) / 2 ))
  xdotool mousemove --sync "$3" "$4" mouseup 1
}

click "$far" "$(row 1)"
xdotool type --delay 60 'XY'
xdotool key Home shift+End
expect "typing at a click, Home, Shift+End" 'ghijklXY'

xdotool mousemove --sync $((x0 + 60)) "$(row 0)" click --repeat 2 --delay 80 1
expect "double click selects a word" 'defghijklmnop'

drag "$x0" "$(row 0)" "$far" "$(row 2)"
expect "a drag selects characters" 'abc defghijklmnop\r\nghijklXY\r\nmnopqr'

click $((left + 10)) "$(row 2)"
expect "a click on a line number selects the line" 'mnopqr'

xdotool keydown alt
drag "$x0" "$(row 0)" "$far" "$(row 1)"
xdotool keyup alt
expect "an Alt+drag selects a box" 'abc defghijklmnop\r\nghijklXY\r\n'

click "$far" "$(row 2)"
xdotool key shift+Left shift+Left shift+Left
expect "Shift+Left extends" 'pqr'
xdotool type --delay 60 'Z'
xdotool key ctrl+Home Down Down End
xdotool type --delay 60 '!'
xdotool key ctrl+Home ctrl+shift+End
expect "typing over a selection, arrows, the whole text" 'abc defghijklmnop\r\nghijklXY\r\nmnoZ!'

xdotool key ctrl+Home End shift+Down
expect "Shift+Down from a long line ends on the shorter one's end" '\r\nghijklXY'

if [ "$failures" -ne 0 ]; then
  echo "showcase-edit-test: $failures check(s) failed" >&2
  exit 1
fi
echo "showcase-edit-test: all checks passed"
