#!/usr/bin/env bash
# Builds and runs the tiny outside project of tests/checks/outside twice: once taking this project
# in with add_subdirectory, once finding the library that build installs with find_package.
# Usage: check_outside_project.sh <source root> <work folder> <jobs> <cmake arguments>...
set -euo pipefail
src="$1"
out="$2"
jobs="$3"
shift 3

rm -rf "$out"
mkdir -p "$out"
run() {
  local name="$1"
  shift
  cmake -S "$src/tests/checks/outside" -B "$out/$name" "$@" >"$out/$name.configure.log" 2>&1 \
    || { cat "$out/$name.configure.log"; exit 1; }
  cmake --build "$out/$name" -j "$jobs" >"$out/$name.build.log" 2>&1 \
    || { cat "$out/$name.build.log"; exit 1; }
  if ! readelf -d "$out/$name/outside_app" | grep -q 'NEEDED.*\[libDeleteView.so\]'; then
    echo "$name: outside_app does not link libDeleteView.so"
    exit 1
  fi
  echo "$name: $("$out/$name/outside_app")"
}

run subdirectory -DDV_SOURCE="$src" "$@"
cmake --install "$out/subdirectory" --prefix "$out/installed" >/dev/null
run package -DCMAKE_PREFIX_PATH="$out/installed" "$@"
