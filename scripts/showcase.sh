#!/usr/bin/env bash
# Builds the character-art view's showcase (oriskel-showcase.exe) and runs it
# under Wine: the view with every mark, the ruler and the line numbers on,
# showing a sample text of ours with a few rows selected.
#
#   scripts/showcase.sh                 the built-in sample
#   scripts/showcase.sh FILE            a UTF-8 text file instead
#   scripts/showcase.sh --edit [FILE]   the view as an editor, empty or
#                                       holding FILE (UTF-8)
#   scripts/showcase.sh --open ART.txt  the editor holding a Shift_JIS file
#                                       (see tools/README.md)
#
# With a display (DISPLAY set) the window stays open until you close it.
# Without one it runs on a private X server, saves a picture of the window to
# build/showcase/showcase.png and closes again.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root" || exit 1

edit=
if [ "${1:-}" = --edit ] || [ "${1:-}" = --open ]; then
  edit=$1
  shift
fi
file=${1:-}
if [ -n "$file" ] && [ ! -r "$file" ]; then
  echo "showcase: cannot read $file" >&2
  exit 2
fi

bash scripts/setup.sh || exit 1
bash scripts/build.sh x86_64 || exit 1
exe=$root/build/x86_64/tools/oriskel-showcase.exe
out_dir=$root/build/showcase
mkdir -p "$out_dir"

app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  declare -F wine_env_cleanup >/dev/null && wine_env_cleanup
  declare -F xvfb_env_cleanup >/dev/null && xvfb_env_cleanup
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

# Monapo has no glyphs for the line-end and tab marks (U+21B2, U+21E5): in a
# prefix of our own, link DejaVu Sans to it, as Windows links fonts for
# characters a face lacks. A prefix given in ORISKEL_WINEPREFIX is left alone.
if [ -z "${ORISKEL_WINEPREFIX:-}" ]; then
  "$WINE64" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' \
    /v Monapo /t REG_MULTI_SZ /d 'DejaVuSans.ttf,DejaVu Sans' /f >/dev/null 2>&1 ||
    echo "showcase: could not link a font for the marks; they show as empty boxes" >&2
fi

args=()
[ -n "$edit" ] && args+=("$edit")
[ -n "$file" ] && args+=("$("$WINE64" winepath -w "$(realpath "$file")" 2>/dev/null | tr -d '\r')")

if [ -z "$headless" ]; then
  "$WINE64" "$exe" "${args[@]}"
  exit $?
fi

"$WINE64" "$exe" "${args[@]}" &
app_pid=$!
# The editor's title names its text first: "Untitled - Oriskel view showcase".
wid=$(timeout 60 xdotool search --sync --onlyvisible --name '(^| - )Oriskel view showcase$' | head -n 1)
if [ -z "$wid" ]; then
  echo "showcase: the window did not appear" >&2
  exit 1
fi
sleep 2  # let it paint
shot=$out_dir/showcase.png
# The window with its frame: the openbox frame is the client's parent.
if import -window "$wid" -frame "$shot" 2>/dev/null || import -window "$wid" "$shot" 2>/dev/null; then
  echo "showcase: picture of the window: $shot"
else
  echo "showcase: taking the picture failed" >&2
  exit 1
fi
