#!/usr/bin/env bash
# Cross-builds the library and the tests that need neither GL nor a JVM for 32-bit ARM
# (arm-linux-gnueabihf) and arm64 (aarch64-linux-gnu) with Debian's cross compilers, in
# build-arm-<target>/, and runs the tests under qemu-user (no binfmt needed).
set -euo pipefail
source "$(dirname "$0")/env.sh"
for triple in arm-linux-gnueabihf aarch64-linux-gnu; do
  build="$DV_ROOT/build-arm-${triple%%-*}"
  cmake -S "$DV_ROOT/tests/native/arm" -B "$build" -DDV_TRIPLE="$triple"
  cmake --build "$build" -j "$DV_JOBS"
  ctest --test-dir "$build" --output-on-failure -j "$DV_JOBS"
done
