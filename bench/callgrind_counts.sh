#!/usr/bin/env bash
# Instructions per call, counted by callgrind (they hold still on a shared machine where
# times do not): vertexAnimation for each crumple set, and Update for each kind of delete
# beside the blend of the set it plays.
#   bench/callgrind_counts.sh [build type] [build folder]
# The build type defaults to Release (-O3); RelWithDebInfo is the project's default
# build (-O2). The folder defaults to build-callgrind-<type> in the source tree.
set -euo pipefail
source "$(dirname "$0")/../scripts/env.sh"
type="${1:-Release}"
build="${2:-$DV_ROOT/build-callgrind-$type}"
calls=1000

if ! command -v valgrind > /dev/null; then
  echo "callgrind_counts: valgrind is missing; install it with: apt-get install valgrind" >&2
  exit 1
fi
cmake -S "$DV_ROOT" -B "$build" -DCMAKE_BUILD_TYPE="$type" -DBUILD_TESTING=OFF > /dev/null
cmake --build "$build" -j "$DV_JOBS" --target bench_calls > /dev/null
flags="$(sed -n "s/^CMAKE_CXX_FLAGS_$(echo "$type" | tr '[:lower:]' '[:upper:]'):STRING=//p" "$build/CMakeCache.txt")"

out="$(mktemp)"
trap 'rm -f "$out"' EXIT
# count <counted function> <bench_calls arguments...>: instructions per call.
count() {
  local function="$1"
  shift
  valgrind --tool=callgrind --collect-atstart=no --toggle-collect="$function" \
    --callgrind-out-file="$out" "$build/bench/bench_calls" "$@" "$calls" > /dev/null 2>&1
  awk -v calls="$calls" '/^totals:/ { printf "%.0f", $2 / calls }' "$out"
}

echo "callgrind instructions per call, build type $type ($flags), $(nproc) cores"
declare -A blend
printf '%-16s %12s\n' "vertexAnimation" "instructions"
for set in g0 g1 n memo; do
  blend[$set]="$(count 'countedBlends*' blend "$set")"
  printf '%-16s %12s\n' "$set" "${blend[$set]}"
done
printf '\n%-16s %12s %12s %8s\n' "Update" "instructions" "its blend" "ratio"
for kind in "mode 1:n" "mode 2:memo" "drop:g0" "flick:g1" "partial:g1"; do
  name="${kind%%:*}"
  set="${kind##*:}"
  update="$(count 'countedUpdates*' update "$name")"
  printf '%-16s %12s %12s %8s\n' "$name ($set)" "$update" "${blend[$set]}" \
    "$(awk -v u="$update" -v b="${blend[$set]}" 'BEGIN { printf "%.3f", u / b }')"
done
