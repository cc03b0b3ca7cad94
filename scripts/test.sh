#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors and runs every test
# and the browser page's; then the same suite under AddressSanitizer and
# UndefinedBehaviorSanitizer, the threaded tests under ThreadSanitizer, the portable tests
# on 32-bit and 64-bit ARM, and the fuzz targets over their corpus, each in a build folder
# of its own.
set -euo pipefail
here="$(dirname "$0")"
"$here/deps.sh"
source "$here/env.sh"
cmake -S "$DV_ROOT" -B "$DV_BUILD" -DDV_WERROR=ON
cmake --build "$DV_BUILD" -j "$DV_JOBS"
ctest --test-dir "$DV_BUILD" --output-on-failure -j "$DV_JOBS"
# The browser page, built with Emscripten, in headless Chromium against the build above.
"$here/test-web.sh"
"$here/test-asan.sh"
"$here/test-tsan.sh"
"$here/test-arm.sh"
# The fuzz targets in their clang build, each over its committed corpus.
"$here/fuzz.sh"
