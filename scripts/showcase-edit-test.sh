#!/usr/bin/env bash
# Drives the showcase's editable view as a user would, under Wine on a
# private X server: xdotool clicks, drags, Alt+drags, double clicks, margin
# clicks, typing, arrows and Shift+arrows, drags of a selection (moved,
# copied with Shift, a box moved to a dot position, with Ctrl at the press
# or the release) and the Edit menu's overlay pastes, box fill and view
# info; after each step the view's selection (WM_COPY from another
# program), its whole text (its AEM_GETTEXT, read by another program), its
# caret or the info box's message is polled until it matches. Then the art
# editor: closing with unsaved changes asks first; a Shift_JIS file opened,
# edited and saved with Ctrl+S has the expected bytes, and Ctrl+Z / Ctrl+Y
# restore the text, the caret and the title's modified mark; a save with a
# character Shift_JIS cannot carry says it is 1 and writes "?" only when the
# user agrees; a file with bytes that are not Shift_JIS is opened with a
# message; without OriskelAAEdit.dll beside it the showcase says so and ends.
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
# The editor names itself after its text: "Untitled - Oriskel view showcase".
wid=$(timeout 60 xdotool search --sync --onlyvisible --name " - $title\$" | head -n 1)
[ -n "$wid" ] || { echo "showcase-edit-test: the window did not appear" >&2; exit 1; }
xdotool windowactivate --sync "$wid" 2>/dev/null || true
xdotool windowfocus --sync "$wid" 2>/dev/null || true

read -r left top _ _ < <("$WINE64" "$helper" view-rect "$title" | tr -d '\r')
[ -n "${left:-}" ] || { echo "showcase-edit-test: the view was not found" >&2; exit 1; }
# The text area starts right of the line numbers ("000000" in Monapo: 48 dots)
# and below the ruler (12 pixels); rows are 18 pixels high.
x0=$((left + 49))
far=$((left + 48 + 500))
row() { echo $((top + 12 + 18 * $1 + 9)); }

failures=0
# Reads through another program the view's selection (copy: WM_COPY, then
# the clipboard), its whole text (text: the view's AEM_GETTEXT, read from its
# process), the message of the showcase's "View info" box (info) or the
# caret's row and column (caret), as characters for comparing.
read_view() {
  local what=$1
  rm -f "$work/got.txt"
  case $what in
    copy) "$WINE64" "$helper" copy-view "$title" "$(winepath_w "$work/got.txt")" >/dev/null 2>&1 ;;
    text) "$WINE64" "$helper" view-text "$title" "$(winepath_w "$work/got.txt")" >/dev/null 2>&1 ;;
    info) "$WINE64" "$helper" dialog-text 'View info' "$(winepath_w "$work/got.txt")" >/dev/null 2>&1 ;;
    box) "$WINE64" "$helper" dialog-text "$title" "$(winepath_w "$work/got.txt")" >/dev/null 2>&1 ;;
    caret) "$WINE64" "$helper" caret "$title" 2>/dev/null | tr -d '\r' | iconv -f UTF-8 -t UTF-16LE > "$work/got.txt" ;;
  esac
  [ -f "$work/got.txt" ] || return 1
  iconv -f UTF-16LE -t UTF-8 "$work/got.txt" 2>/dev/null | od -An -c | tr -s ' \n' ' '
}
# Polls the selection (copy), the whole text (text), the info box's message
# (info) or the caret (caret) until it is `want`,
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
# check without the count: true when `what` becomes `want` within 5 s.
quiet_check() {
  local what=$1 want got deadline=$((SECONDS + 5))
  want=$(printf '%b' "$2" | od -An -c | tr -s ' \n' ' ')
  while :; do
    got=$(read_view "$what") && [ "$got" = "$want" ] && return 0
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.2
  done
}
expect() { check copy "$@"; }
expect_text() { check text "$@"; }
expect_info() { check info "$@"; }
expect_caret() { check caret "$@"; }
# The message of the showcase's own message box (titled "$title" alone, where
# the main window's title names its text first).
expect_box() { check box "$@"; }
winepath_w() { "$WINE64" winepath -w "$1" 2>/dev/null | tr -d '\r'; }
click() { xdotool mousemove --sync "$1" "$2" click 1; }
# Ctrl+Home, Ctrl+Shift+End: the whole text, `2`, is selected. On a busy
# machine Wine can take a key before the modifier pressed with it; the keys
# only select, so they are sent again (twice at most) before it counts.
select_whole() { select_by_keys "$1" "$2" keydown ctrl key Home keydown shift key End; }
# select_by_keys NAME WANT XDOTOOL-ARGS...: keys that only select (sent
# again, twice at most, when the selection did not come), then the selection
# must be WANT; the modifiers are let go after it.
select_by_keys() {
  local name=$1 want=$2 try
  shift 2
  for try in 1 2 3; do
    xdotool "$@"
    if [ "$try" -lt 3 ]; then
      quiet_check copy "$want" && { xdotool keyup shift keyup ctrl; echo "ok: $name"; return 0; }
      echo "note: $name: selecting again (attempt $try)" >&2
    else
      expect "$name" "$want"
    fi
    xdotool keyup shift keyup ctrl
  done
}
drag() {
  xdotool mousemove --sync "$1" "$2" mousedown 1
  xdotool mousemove --sync $(( ($1 + $3) / 2 )) $(( ($2 + $4) / 2 ))
  xdotool mousemove --sync "$3" "$4" mouseup 1
}

# The view reads Shift, Ctrl and Alt as they are when it handles a key or a
# button, not as they were when the event was made: a modifier is let go
# only once its effect has been seen.
click "$far" "$(row 1)"
xdotool type --delay 60 'XY'
select_by_keys "typing at a click, Home, Shift+End" 'ghijklXY' key Home keydown shift key End

xdotool mousemove --sync $((x0 + 60)) "$(row 0)" click --repeat 2 --delay 80 1
expect "double click selects a word" 'defghijklmnop'

drag "$x0" "$(row 0)" "$far" "$(row 2)"
expect "a drag selects characters" 'abc defghijklmnop\r\nghijklXY\r\nmnopqr'

click $((left + 10)) "$(row 2)"
expect "a click on a line number selects the line" 'mnopqr'

xdotool keydown alt
drag "$x0" "$(row 0)" "$far" "$(row 1)"
expect "an Alt+drag selects a box" 'abc defghijklmnop\r\nghijklXY\r\n'
xdotool keyup alt

click "$far" "$(row 2)"
xdotool keydown shift key Left Left Left
expect "Shift+Left extends" 'pqr'
xdotool keyup shift
xdotool type --delay 60 'Z'
xdotool keydown ctrl key Home
expect_caret "Ctrl+Home goes to the start" '0 0\n'
xdotool keyup ctrl key Down Down End
xdotool type --delay 60 '!'
select_whole "typing over a selection, arrows, the whole text" 'abc defghijklmnop\r\nghijklXY\r\nmnoZ!'

xdotool keydown ctrl key Home
expect_caret "Ctrl+Home goes to the start again" '0 0\n'
xdotool keyup ctrl key End keydown shift key Down
expect "Shift+Down from a long line ends on the shorter one's end" '\r\nghijklXY'
xdotool keyup shift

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
expect_text "a Shift+drag copies a selection" 'abc \r\nghijklXYdefghijklmnop\r\nmnoZ!abc'
xdotool keyup shift

# Box drags, on rows of digits (8 dots each in Monapo: column c spans document
# x 8c to 8c + 8), half-width spaces (5 dots) and full-width ones (11). The
# text area starts 48 pixels right of the view's left edge (the line
# numbers), so screen x = left + 48 + document x.
#   row 0, 1: 0123456789
#   row 2:    two half-width spaces, then 0123456789 (digit k at x 10 + 8k)
#   row 3:    01
# An Alt+drag from x 18 on row 0 to x 34 on row 1 takes the digits whose
# centres lie inside: 2 and 3 (centres 20 and 28). A plain press inside the
# box and a release at x 41 on row 2 cut those columns out of rows 0 and 1
# and lay the pieces "23" in at x 41 from row 2 down: in row 2 at the column
# nearest x 41 (x 42, before the 4), the rest moving right; row 3, 16 dots
# wide, is first filled out with the full-width spaces that end at most a
# dot past x 41 (two, to x 38; a half-width space would end at 43), and the
# piece goes at its end, the column nearest x 41.
select_whole "the whole text selected to type over" 'abc \r\nghijklXYdefghijklmnop\r\nmnoZ!abc'
xdotool type --delay 60 '0123456789'
xdotool key Return
xdotool type --delay 60 '0123456789'
xdotool key Return
xdotool type --delay 60 '  0123456789'
xdotool key Return
xdotool type --delay 60 '01'
expect_text "rows of digits and spaces typed over the whole text" '0123456789\r\n0123456789\r\n  0123456789\r\n01'
dx() { echo $((left + 48 + $1)); }
xdotool keydown alt
drag "$(dx 18)" "$(row 0)" "$(dx 34)" "$(row 1)"
expect "an Alt+drag selects the box to drag" '23\r\n23\r\n'
xdotool keyup alt
drag "$(dx 26)" "$(row 0)" "$(dx 41)" "$(row 2)"
expect_text "a drag moves a box, laid in at the pointer's dot position" \
  '01456789\r\n01456789\r\n  012323456789\r\n01\u3000\u300023'

# The Edit menu, from the keyboard. Overlay paste: the clipboard's "XY" and
# "Z" laid over the rows from the caret (the end of row 3, x 54) down: "XY"
# at row 3's end; row 4 is appended and filled out with the full-width
# spaces that end at most a dot past x 54 (five, to x 55), "Z" after them.
"$WINE64" "$helper" put-ansi 58590d0a5a >/dev/null 2>&1 || echo "showcase-edit-test: put-ansi failed"
click "$far" "$(row 3)"
xdotool key alt+e o
expect_text "the menu's overlay paste lays the clipboard's lines at the caret's x" \
  '01456789\r\n01456789\r\n  012323456789\r\n01\u3000\u300023XY\r\n\u3000\u3000\u3000\u3000\u3000Z'

# Box fill: an Alt+drag from x 10 to x 26 over rows 0 and 1 takes "14" (16
# dots: centres 12 and 20); one full-width space (11 dots, and 11 + 5 >= 16)
# takes its place in each row.
xdotool keydown alt
drag "$(dx 10)" "$(row 0)" "$(dx 26)" "$(row 1)"
expect "an Alt+drag selects the box to fill" '14\r\n14\r\n'
xdotool keyup alt
xdotool key alt+e f
expect_text "the menu's box fill puts full-width spaces in the box" \
  '0\u300056789\r\n0\u300056789\r\n  012323456789\r\n01\u3000\u300023XY\r\n\u3000\u3000\u3000\u3000\u3000Z'

# View info: the box is still selected after the fill (now the full-width
# space and the 5 of rows 0 and 1, centres 13 and 23), the caret at its top
# row's first column inside it.
xdotool key alt+e i
expect_info "the menu's view info reads the view's numbers" \
  'Lines: 5\nCaret: row 0, column 1\nSelection: box (Alt), 8 characters\nFont: \uff2d\uff33 \uff30\u30b4\u30b7\u30c3\u30af, 12 pt, style code 10000\n'
info=$(xdotool search --name '^View info$' | head -n 1)
[ -n "$info" ] && xdotool windowactivate --sync "$info" key Return 2>/dev/null
deadline=$((SECONDS + 15))
while xdotool search --name '^View info$' >/dev/null 2>&1 && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.2; done
if xdotool search --name '^View info$' >/dev/null 2>&1; then
  echo "FAIL: the View info box did not close"
  failures=$((failures + 1))
fi

# The trimming overlay paste: the clipboard's full-width space, "12" and
# half-width space (Shift_JIS 81 40 31 32 20) at the start of row 0 become
# "12" at x 11 (the caret's 0 + the stripped space's 11), overwriting the
# columns from the one nearest x 11 (1, x 8) to the one nearest x 27 (3,
# x 27): the full-width space and the 5.
"$WINE64" "$helper" put-ansi 8140313220 >/dev/null 2>&1 || echo "showcase-edit-test: put-ansi failed"
click "$(dx 1)" "$(row 0)"
xdotool key alt+e t
expect_text "the menu's trimming overlay paste overwrites under the non-blank part" \
  '0126789\r\n0\u300056789\r\n  012323456789\r\n01\u3000\u300023XY\r\n\u3000\u3000\u3000\u3000\u3000Z'

# Ctrl at the press blanks the box's place with full-width spaces instead of
# closing it up. On two rows of digits, the box of "23" (x 18 to 34, 16
# dots) gets one full-width space (11 dots, and 11 + 5 >= 16): each row is
# then 0, 1, the space (x 16 to 27), 4 (to 35), 5 (to 43), 6 ...; the pieces
# go in at the column nearest x 44, before the 6.
select_whole "the whole text selected to type over again" \
  '0126789\r\n0\u300056789\r\n  012323456789\r\n01\u3000\u300023XY\r\n\u3000\u3000\u3000\u3000\u3000Z'
xdotool type --delay 60 '0123456789'
xdotool key Return
xdotool type --delay 60 '0123456789'
expect_text "two rows of digits typed over the whole text" '0123456789\r\n0123456789'
xdotool keydown alt
drag "$(dx 18)" "$(row 0)" "$(dx 34)" "$(row 1)"
expect "an Alt+drag selects the box to drag with Ctrl" '23\r\n23\r\n'
xdotool keyup alt
xdotool mousemove --sync "$(dx 26)" "$(row 0)" keydown ctrl mousedown 1
expect_caret "the press on the box puts the caret at the press point" '0 3\n'
xdotool keyup ctrl mousemove --sync "$(dx 35)" "$(row 0)"
xdotool mousemove --sync "$(dx 44)" "$(row 0)" mouseup 1
expect_text "a box dragged with Ctrl at the press leaves full-width spaces" \
  '01\u300045236789\r\n01\u300045236789'

# Ctrl at the release overwrites. The box of "23" (x 42 to 60: centres 47
# and 55) is cut out (the rows become 0, 1, the space, 4 5 6 7 8 9), and the
# pieces laid at x 8 replace the columns from the one nearest x 8 (1) to the
# one nearest x 8 + 16 (3, x 27): the 1 and the full-width space.
xdotool keydown alt
drag "$(dx 42)" "$(row 0)" "$(dx 60)" "$(row 1)"
expect "an Alt+drag selects the box to drop with Ctrl" '23\r\n23\r\n'
xdotool keyup alt
xdotool mousemove --sync "$(dx 50)" "$(row 0)" mousedown 1
expect_caret "the press on the box puts the caret at the press point" '0 6\n'
xdotool mousemove --sync "$(dx 30)" "$(row 0)" keydown ctrl
xdotool mousemove --sync "$(dx 8)" "$(row 0)" mouseup 1
expect_text "a box dropped with Ctrl at the release overwrites" '023456789\r\n023456789'
xdotool keyup ctrl

# --------------------------------------------------------------------------
# The art editor.
# --------------------------------------------------------------------------
keys() { timeout 10 xdotool key --delay 60 "$@" >/dev/null 2>&1; }
# Polls the main window's title until it is `want`.
expect_title() {
  local name=$1 want=$2 got= deadline=$((SECONDS + 15))
  while :; do
    got=$(timeout 10 xdotool getwindowname "$wid" 2>/dev/null)
    [ "$got" = "$want" ] && { echo "ok: $name"; return 0; }
    [ "$SECONDS" -lt "$deadline" ] || break
    sleep 0.2
  done
  echo "FAIL: $name: title [$got], wanted [$want]"
  failures=$((failures + 1))
  return 1
}
# Polls the bytes of a file until they are `hex` (lower case, no spaces); a
# missing file is "missing".
expect_file() {
  local name=$1 path=$2 want=$3 got= deadline=$((SECONDS + 15))
  while :; do
    if [ -f "$path" ]; then got=$(od -An -v -tx1 "$path" | tr -d ' \n'); else got=missing; fi
    [ "$got" = "$want" ] && { echo "ok: $name"; return 0; }
    [ "$SECONDS" -lt "$deadline" ] || break
    sleep 0.2
  done
  echo "FAIL: $name: bytes [$got], wanted [$want]"
  failures=$((failures + 1))
  return 1
}
# Presses `key` in the showcase's message box once it is there.
answer_box() {
  local box= deadline=$((SECONDS + 15))
  while [ -z "$box" ] && [ "$SECONDS" -lt "$deadline" ]; do
    box=$(timeout 10 xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n 1)
    [ -n "$box" ] || sleep 0.2
  done
  [ -n "$box" ] || { echo "showcase-edit-test: no message box to answer with $1"; return 1; }
  timeout 10 xdotool windowactivate --sync "$box" >/dev/null 2>&1 || true
  keys "$1"
}
# Waits until the showcase has ended; its exit status is then in $app_status.
app_status=
expect_exit() {
  local name=$1 deadline=$((SECONDS + 20))
  while kill -0 "$app_pid" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.2; done
  if kill -0 "$app_pid" 2>/dev/null; then
    echo "FAIL: $name: the showcase is still running"
    failures=$((failures + 1))
    kill "$app_pid" 2>/dev/null
    app_status=
  else
    wait "$app_pid"
    app_status=$?
    echo "ok: $name"
  fi
  app_pid=
}
# Starts the showcase with the arguments given and waits for its window
# (named "DOCUMENT - $title"); sets wid, left, top and far.
start_showcase() {
  "$WINE64" "$exe" "$@" &
  app_pid=$!
  wid=$(timeout 60 xdotool search --sync --onlyvisible --name " - $title\$" | head -n 1)
  [ -n "$wid" ] || { echo "showcase-edit-test: the window did not appear" >&2; return 1; }
  timeout 10 xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
  timeout 10 xdotool windowfocus --sync "$wid" >/dev/null 2>&1 || true
  read -r left top _ _ < <("$WINE64" "$helper" view-rect "$title" | tr -d '\r')
  [ -n "${left:-}" ] || { echo "showcase-edit-test: the view was not found" >&2; return 1; }
  far=$((left + 48 + 500))
}

# File > Exit with unsaved changes asks; Cancel keeps the window and the
# text, No closes without saving.
keys alt+f x
expect_box "closing with changes asks first" 'Save the changes to Untitled?\n'
answer_box Escape
expect_text "cancelling the question keeps the text" '023456789\r\n023456789'
expect_title "the title names the untitled text and marks it modified" "*Untitled - $title"
keys alt+f x
expect_box "closing again asks again" 'Save the changes to Untitled?\n'
answer_box n
expect_exit "answering No closes the editor"

# A Shift_JIS file: "あいう", then "漢字 ｱｲ" (half-width katakana are one byte).
printf '\x82\xa0\x82\xa2\x82\xa4\r\n\x8a\xbf\x8e\x9a \xb1\xb2' > "$work/art.txt"
if start_showcase --open "$(winepath_w "$work/art.txt")"; then
  expect_title "an opened file names the title" "art.txt - $title"
  expect_text "the Shift_JIS file is shown" '\u3042\u3044\u3046\r\n\u6f22\u5b57 \uff71\uff72'
  mouse_click "$far" "$(row 0)"
  expect_caret "a click past the end of row 0" '0 3\n'
  timeout 20 xdotool type --delay 60 'XY'
  expect_title "typing marks the title modified" "*art.txt - $title"
  keys ctrl+s
  expect_title "Ctrl+S saves and clears the mark" "art.txt - $title"
  expect_file "the saved file has the edit in Shift_JIS" "$work/art.txt" \
    '82a082a282a458590d0a8abf8e9a20b1b2'
  keys ctrl+z
  expect_text "Ctrl+Z undoes the typing" '\u3042\u3044\u3046\r\n\u6f22\u5b57 \uff71\uff72'
  expect_caret "Ctrl+Z puts the caret back" '0 3\n'
  expect_title "undone past the save point, the text is modified" "*art.txt - $title"
  keys ctrl+y
  expect_text "Ctrl+Y does it again" '\u3042\u3044\u3046XY\r\n\u6f22\u5b57 \uff71\uff72'
  expect_caret "Ctrl+Y puts the caret after it" '0 5\n'
  expect_title "redone to the save point, the text is saved" "art.txt - $title"
  keys alt+f x
  expect_exit "a saved text closes without a question"
else
  failures=$((failures + 1))
fi

# A character Shift_JIS cannot carry: the UTF-8 text "한 と 漢", untitled,
# saved with Ctrl+S to the --save-as path. The user is told it is one
# character; No writes nothing, Yes writes it as "?".
printf '\xed\x95\x9c \xe3\x81\xa8 \xe6\xbc\xa2' > "$work/hangul.txt"
if start_showcase --edit "$(winepath_w "$work/hangul.txt")" --save-as "$(winepath_w "$work")\\out.txt"; then
  expect_title "a UTF-8 text is taken in untitled" "Untitled - $title"
  keys ctrl+s
  expect_box "a save with an unencodable character says how many" \
    '1 character of the text cannot be saved in Shift_JIS and would be written as "?".\n\nSave out.txt anyway?\n'
  answer_box n
  expect_file "declining writes nothing" "$work/out.txt" missing
  expect_title "declining keeps the text untitled" "Untitled - $title"
  keys ctrl+s
  expect_box "saving again asks again" \
    '1 character of the text cannot be saved in Shift_JIS and would be written as "?".\n\nSave out.txt anyway?\n'
  answer_box y
  expect_file "agreeing writes the character as ?" "$work/out.txt" '3f2082c6208abf'
  expect_title "the saved text takes the file's name" "out.txt - $title"
  expect_text "the text in the view keeps the character" '\ud55c \u3068 \u6f22'
  keys alt+f x
  expect_exit "the saved text closes without a question"
else
  failures=$((failures + 1))
fi

# Bytes that are not Shift_JIS (a lead byte with nothing after it) open
# with a message saying so.
printf 'AB\x82' > "$work/broken.txt"
"$WINE64" "$exe" --open "$(winepath_w "$work/broken.txt")" &
app_pid=$!
expect_box "a file with bytes that are not Shift_JIS is opened with a message" \
  'broken.txt holds bytes that are not Shift_JIS. They are shown as \u30fb, and a save writes \u30fb in their place.\n'
answer_box Return
wid=$(timeout 60 xdotool search --sync --onlyvisible --name " - $title\$" | head -n 1)
expect_title "the file is open after the message" "broken.txt - $title"
timeout 10 xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
keys alt+f x
expect_exit "the broken file's editor closes"

# Without the view's DLL beside it, the showcase says so and ends with 1.
mkdir -p "$work/alone"
cp "$exe" "$work/alone/"
"$WINE64" "$work/alone/$(basename "$exe")" 2>"$work/alone.err" &
app_pid=$!
# The message names the DLL and the folder; the system's words for the
# error follow.
want_start="OriskelAAEdit.dll could not be loaded from $(winepath_w "$work/alone")\\:"
got= deadline=$((SECONDS + 20))
while :; do
  rm -f "$work/got.txt"
  "$WINE64" "$helper" dialog-text "$title" "$(winepath_w "$work/got.txt")" >/dev/null 2>&1
  got=$(iconv -f UTF-16LE -t UTF-8 "$work/got.txt" 2>/dev/null)
  [ "${got#"$want_start"}" != "$got" ] && break
  [ "$SECONDS" -lt "$deadline" ] || break
  sleep 0.2
done
if [ "${got#"$want_start"}" != "$got" ]; then
  echo "ok: a missing DLL is named in a message box"
else
  echo "FAIL: a missing DLL is named in a message box: got [$got], wanted [$want_start ...]"
  failures=$((failures + 1))
fi
answer_box Return
expect_exit "without the DLL the showcase ends"
said=$(tr -d '\r' <"$work/alone.err" | grep -F -m 1 "oriskel-showcase: ")
if [ "$app_status" = 1 ] && [ "${said#"oriskel-showcase: $want_start"}" != "$said" ]; then
  echo "ok: without the DLL the exit status is 1 and stderr says why"
else
  echo "FAIL: without the DLL: exit status [$app_status], stderr [$(tr -d '\r' <"$work/alone.err")]"
  failures=$((failures + 1))
fi

if [ "$failures" -ne 0 ]; then
  echo "showcase-edit-test: $failures check(s) failed" >&2
  exit 1
fi
echo "showcase-edit-test: all checks passed"
