#!/usr/bin/env bash
# Installs what is missing, builds the library and the preview tool, and plays every kind
# of delete into ./preview-out/ (an animated GIF and a contact sheet each).
#
# The build has its own folder, build-preview/ (DV_PREVIEW_BUILD), apart from the tests'
# build/, so that neither reconfigures the other. It prints one line and keeps its output
# in build-preview/build.log, unless it fails or --verbose is given. Every other option
# goes to the tool: scripts/preview.sh --help lists them (at once, once built).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
verbose=0
help=0
args=()
for arg in "$@"; do
  case "$arg" in
    --verbose) verbose=1 ;;
    --help | -h) help=1; args+=("$arg") ;;
    *) args+=("$arg") ;;
  esac
done

build="${DV_PREVIEW_BUILD:-$(cd "$here/.." && pwd)/build-preview}"
classpath="$build/java/android-host-stubs.jar:$build/java/deleteview.jar:$build/java/deleteview-host.jar"

is_built() {
  [ -f "$build/libDeleteView.so" ] && [ -f "$build/platform/libdv_hostjni.so" ] &&
    [ -f "$build/java/deleteview-host.jar" ]
}

build_tool() {
  cmake -S "$DV_ROOT" -B "$build" -DBUILD_TESTING=OFF -DDV_BENCHMARKS=OFF
  cmake --build "$build" -j "$DV_JOBS" --target DeleteView dv_hostjni deleteview_host_java
}

# env.sh finds the JDK, which deps.sh may have to install first.
if [ "$help" = 1 ] && is_built; then
  source "$here/env.sh"
else
  if [ -x "$here/deps.sh" ]; then "$here/deps.sh"; fi
  source "$here/env.sh"
  if [ "$verbose" = 1 ]; then
    build_tool
  else
    mkdir -p "$build"
    log="$build/build.log"
    echo "preview: building in $build (log: $log)"
    if ! build_tool >"$log" 2>&1; then
      echo "preview: the build failed; the end of $log:" >&2
      tail -n 40 "$log" >&2
      exit 1
    fi
  fi
fi

# A bounded heap: the tool streams its frames, so this is ample for any view size, and
# the process's memory stays flat.
exec java -Xmx384m -Djava.awt.headless=true \
  -Djava.library.path="$build:$build/platform" \
  -cp "$classpath" \
  com.mox.android.visualeffect.preview.Preview --out "$PWD/preview-out" ${args[@]+"${args[@]}"}
