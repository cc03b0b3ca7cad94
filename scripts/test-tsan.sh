#!/usr/bin/env bash
# Builds the tests that run threads with ThreadSanitizer in build-tsan/ and runs them:
# the texture handshake between a staging thread and the GL thread, the intake's mutex,
# and hand-overs racing the destruction and re-creation of the instance.
# The runtime options of each test are set by cmake/Sanitizers.cmake.
set -euo pipefail
source "$(dirname "$0")/env.sh"
build="${DV_TSAN_BUILD:-$DV_ROOT/build-tsan}"
tests=(texture_tests intake_mutex_tests)
cmake -S "$DV_ROOT" -B "$build" -DDV_WERROR=ON -DDV_SANITIZE=thread -DDV_BENCHMARKS=OFF
cmake --build "$build" -j "$DV_JOBS" --target "${tests[@]}"
ctest --test-dir "$build" --output-on-failure -j "$DV_JOBS" -R "^($(IFS='|'; echo "${tests[*]}"))\$"
