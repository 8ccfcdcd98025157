#!/usr/bin/env bash
# Configures and builds one or more build trees under build/:
#   native   native tests and fuzz targets, clang with address and
#            undefined-behaviour sanitizers
#   bench    native release build of the benchmarks
#   x86_64   the Windows program and its Wine tests (MinGW-w64)
#   i686     the 32-bit Windows program (compiles and links; not run here)
# Usage: scripts/build.sh [native|bench|x86_64|i686 ...]   (default: all)
#   ORISKEL_BUILD_ROOT    folder of the trees (default build)
#   ORISKEL_BUILD_TARGET  build only this target of each tree (default all)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

build_root=${ORISKEL_BUILD_ROOT:-build}
build_target=${ORISKEL_BUILD_TARGET:-}

configure_and_build() {
  local dir=$build_root/$1; shift
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  fi
  cmake --build "$dir" ${build_target:+--target "$build_target"} -- -j"$(nproc)"
}

targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(native bench x86_64 i686)
for t in "${targets[@]}"; do
  echo "build: $t"
  case "$t" in
    native) configure_and_build native -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
              -DORISKEL_SANITIZE=ON -DORISKEL_FUZZ=ON ;;
    bench)  configure_and_build bench -DCMAKE_BUILD_TYPE=Release ;;
    x86_64) configure_and_build x86_64 -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake ;;
    i686)   configure_and_build i686 -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake ;;
    *) echo "build: unknown tree '$t'" >&2; exit 2 ;;
  esac
done
