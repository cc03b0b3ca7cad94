#!/usr/bin/env bash
# Builds the library and every test with AddressSanitizer and UndefinedBehaviorSanitizer
# (every report fatal) in build-asan/, and runs the whole suite there, the JVM tests too.
# The runtime options of each test are set by cmake/Sanitizers.cmake.
set -euo pipefail
source "$(dirname "$0")/env.sh"
build="${DV_ASAN_BUILD:-$DV_ROOT/build-asan}"
cmake -S "$DV_ROOT" -B "$build" -DDV_WERROR=ON -DDV_SANITIZE=address -DDV_BENCHMARKS=OFF
cmake --build "$build" -j "$DV_JOBS"
# The Android branch and the outside project are unsanitized builds of their own, already
# run by the ordinary suite.
ctest --test-dir "$build" --output-on-failure -j "$DV_JOBS" -E "^(android_branch_build|outside_project)$"
