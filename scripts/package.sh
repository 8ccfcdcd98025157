#!/usr/bin/env bash
# Builds the archives a Windows user downloads, from both Windows targets:
#   dist/oriskel-VERSION-win64.zip   (x86_64)
#   dist/oriskel-VERSION-win32.zip   (i686)
#   dist/oriskel-aaedit-VERSION-win64.zip, -win32.zip
#                                    (the view for embedders)
#   dist/SHA256SUMS
# Each holds the folder oriskel-VERSION/ with oriskel.exe (stripped),
# wave/se_c05.wav and readme.txt (docs/readme-windows.txt). VERSION is the
# project version of CMakeLists.txt. The CMake target behind it is
# oriskel_package (win32/CMakeLists.txt, scripts/package_zip.py). The view's
# archives (target oriskel_aaedit_package) hold oriskel-aaedit-VERSION/
# with OriskelAAEdit.dll (stripped), include/OriskelAAEdit.h, docs/ and
# examples/.
#
#     scripts/package.sh [--build-root DIR] [--out DIR]
#
#   --build-root DIR  the trees DIR/x86_64 and DIR/i686, configured like
#                     scripts/build.sh does (default build/, its own trees);
#                     only the program and the archive are built
#   --out DIR         where the archives and SHA256SUMS go (default dist/)
#
# Two runs on one commit give the same bytes: SOURCE_DATE_EPOCH (default:
# the time of the last commit) dates the zip entries and the program's PE
# time stamp.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

build_root=$root/build
out=$root/dist
while [ $# -gt 0 ]; do
  case "$1" in
    --build-root) build_root=$(realpath -m "${2:?--build-root needs a folder}"); shift 2 ;;
    --out) out=$(realpath -m "${2:?--out needs a folder}"); shift 2 ;;
    *) echo "package.sh: unknown argument '$1' (see the head of this script)" >&2; exit 2 ;;
  esac
done
cd "$root"

version=$(sed -n 's/^project(Oriskel VERSION \([0-9][0-9.]*\) .*/\1/p' CMakeLists.txt)
if [ -z "$version" ]; then
  echo "package.sh: no project version in CMakeLists.txt" >&2
  exit 2
fi
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct) || {
    echo "package.sh: not a git checkout; set SOURCE_DATE_EPOCH" >&2
    exit 2
  }
fi
export SOURCE_DATE_EPOCH

ORISKEL_BUILD_ROOT=$build_root ORISKEL_BUILD_TARGET=oriskel_package bash scripts/build.sh x86_64 i686
ORISKEL_BUILD_ROOT=$build_root ORISKEL_BUILD_TARGET=oriskel_aaedit_package bash scripts/build.sh x86_64 i686

mkdir -p "$out"
zips=()
for name in oriskel oriskel-aaedit; do
  for pair in x86_64:win64 i686:win32; do
    zip="$name-$version-${pair#*:}.zip"
    cp "$build_root/${pair%%:*}/package/$zip" "$out/$zip"
    zips+=("$zip")
  done
done
(cd "$out" && sha256sum "${zips[@]}" >SHA256SUMS)
echo "package.sh: $out/SHA256SUMS"
cat "$out/SHA256SUMS"
