#!/usr/bin/env bash
# Drives the showcase's editable view as a user would, under Wine on a
# private X server: xdotool clicks, drags, Alt+drags, double clicks, margin
# clicks, typing, arrows and Shift+arrows, and drags of a selection (moved,
# copied with Shift, and a box moved to a dot position); after each step the
# view's selection (WM_COPY from another program) or its whole text (its
# AEM_GETTEXT, read by another program) is polled until it matches.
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
# Reads through another program either the view's selection (copy: WM_COPY,
# then the clipboard) or its whole text (text: the view's AEM_GETTEXT, read
# from its process), as characters for comparing.
read_view() {
  local what=$1
  rm -f "$work/got.txt"
  if [ "$what" = copy ]; then
    "$WINE64" "$helper" copy-view "$title" "$(winepath_w "$work/got.txt")" >/dev/null 2>&1
  else
    "$WINE64" "$helper" view-text "$title" "$(winepath_w "$work/got.txt")" >/dev/null 2>&1
  fi
  [ -f "$work/got.txt" ] || return 1
  iconv -f UTF-16LE -t UTF-8 "$work/got.txt" 2>/dev/null | od -An -c | tr -s ' \n' ' '
}
# Polls the selection (copy) or the whole text (text) until it is `want`,
# for at most 15 seconds; the input xdotool sent may still be on its way.
check() {
  local what=$1 name=$2 want=$3 got= deadline=$((SECONDS + 15))
  want=$(printf '%b' "$want" | od -An -c | tr -s ' \n' ' ')
  while :; do
    got=$(read_view "$what") && [ "$got" = "$want" ] && { echo "ok: $name"; return 0; }
    [ "$SECONDS" -lt "$deadline" ] || break
    sleep 0.2
  done
  echo "FAIL: $name: got [$got], wanted [$want]"
  failures=$((failures + 1))
  return 1
}
expect() { check copy "$@"; }
expect_text() { check text "$@"; }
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

expect_text "the whole text through the view's message" 'abc defghijklmnop\r\nghijklXY\r\nmnoZ!'

# Selection drags. A double click selects "defghijklmnop"; a press on it,
# a move and a release past the end of row 1 move it there.
xdotool mousemove --sync $((x0 + 60)) "$(row 0)" click --repeat 2 --delay 80 1
expect "double click selects the word to drag" 'defghijklmnop'
drag $((x0 + 60)) "$(row 0)" "$far" "$(row 1)"
expect_text "a drag moves a selection to the release point" 'abc \r\nghijklXYdefghijklmnop\r\nmnoZ!'

# Shift held at the press copies: "abc" lands at the end of row 2 and stays.
xdotool mousemove --sync $((x0 + 5)) "$(row 0)" click --repeat 2 --delay 80 1
expect "double click selects the word to copy" 'abc'
xdotool keydown shift
drag $((x0 + 5)) "$(row 0)" "$far" "$(row 2)"
xdotool keyup shift
expect_text "a Shift+drag copies a selection" 'abc \r\nghijklXYdefghijklmnop\r\nmnoZ!abc'

# Box drags, on rows of digits (8 dots each in Mona: column c spans document
# x 8c to 8c + 8). An Alt+drag from x 18 on row 0 to x 34 on row 1 takes the
# digits whose centres lie inside (2 and 3: centres 20 and 28); a plain press
# inside the box and a release at x 41 on row 1 cut those columns out of
# rows 0 and 1 and insert the pieces "23" at the column nearest x 41 (5) of
# rows 1 and 2, the rest of each row moving right.
xdotool key ctrl+Home ctrl+shift+End
xdotool type --delay 60 '0123456789'
xdotool key Return
xdotool type --delay 60 '0123456789'
xdotool key Return
xdotool type --delay 60 '0123456789'
expect_text "three rows of digits typed over the whole text" '0123456789\r\n0123456789\r\n0123456789'
dx() { echo $((left + 48 + $1)); }
xdotool keydown alt
drag "$(dx 18)" "$(row 0)" "$(dx 34)" "$(row 1)"
xdotool keyup alt
expect "an Alt+drag selects the box to drag" '23\r\n23\r\n'
drag "$(dx 26)" "$(row 0)" "$(dx 41)" "$(row 1)"
expect_text "a drag moves a box, laid in at the pointer's dot position" '01456789\r\n0145623789\r\n012342356789'

if [ "$failures" -ne 0 ]; then
  echo "showcase-edit-test: $failures check(s) failed" >&2
  exit 1
fi
echo "showcase-edit-test: all checks passed"
