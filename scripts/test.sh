#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors, runs every test,
# then the fuzz targets over their corpus.
set -euo pipefail
"$(dirname "$0")/deps.sh"
source "$(dirname "$0")/env.sh"
cmake -S "$DV_ROOT" -B "$DV_BUILD" -DDV_WERROR=ON
cmake --build "$DV_BUILD" -j "$DV_JOBS"
ctest --test-dir "$DV_BUILD" --output-on-failure -j "$DV_JOBS"
# The fuzz targets in their clang build, each over its committed corpus.
"$(dirname "$0")/fuzz.sh"
