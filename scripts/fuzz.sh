#!/usr/bin/env bash
# The fuzz targets, in a clang build of their own (build-fuzz).
#   scripts/fuzz.sh                     builds them and runs each over its committed corpus once
#   scripts/fuzz.sh TARGET SECONDS      fuzzes TARGET (bitmap or animation) for SECONDS on one
#                                       core; new inputs go to build-fuzz/corpus-TARGET, a crash
#                                       to build-fuzz/artifacts-TARGET/
set -euo pipefail
"$(dirname "$0")/deps.sh"
source "$(dirname "$0")/env.sh"
build="${DV_FUZZ_BUILD:-$DV_ROOT/build-fuzz}"
cmake -S "$DV_ROOT" -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DDV_FUZZ=ON \
  -DBUILD_TESTING=OFF -DDV_BENCHMARKS=OFF -DDV_WERROR=ON >/dev/null
cmake --build "$build" -j "$DV_JOBS" --target fuzz_bitmap fuzz_animation
if [ $# -eq 0 ]; then
  exec ctest --test-dir "$build" --output-on-failure -j "$DV_JOBS"
fi
[ $# -eq 2 ] || { echo "usage: $0 [bitmap|animation SECONDS]" >&2; exit 2; }
target="fuzz_$1"
[ -d "$DV_ROOT/fuzz/corpus/$target" ] || { echo "no fuzz target $1" >&2; exit 2; }
mkdir -p "$build/corpus-$1" "$build/artifacts-$1"
# Mesa allocates in every input, which would make libFuzzer look for leaks after each one
# (ten times slower); the corpus runs look for them instead.
export LSAN_OPTIONS="suppressions=$DV_ROOT/fuzz/lsan.supp"
exec "$build/fuzz/$target" -max_total_time="$2" -print_final_stats=1 -detect_leaks=0 \
  -artifact_prefix="$build/artifacts-$1/" "$build/corpus-$1" "$DV_ROOT/fuzz/corpus/$target"
