#!/usr/bin/env bash
# Installs what is missing, builds the library and the preview tool, and plays every kind
# of delete into ./preview-out/ (an animated GIF and a contact sheet each).
#
# The build has its own folder, build-preview/ (DV_PREVIEW_BUILD), apart from the tests'
# build/, so that neither reconfigures the other. It prints one line and keeps its output
# in build-preview/build.log, unless it fails or --verbose is given; a tree that has not
# changed since its last build starts the tool at once. Every other option goes to the
# tool: scripts/preview.sh --help lists them.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
verbose=0
args=()
for arg in "$@"; do
  case "$arg" in
    --verbose) verbose=1 ;;
    *) args+=("$arg") ;;
  esac
done

root="$(cd "$here/.." && pwd)"
build="${DV_PREVIEW_BUILD:-$root/build-preview}"
classpath="$build/java/android-host-stubs.jar:$build/java/deleteview.jar:$build/java/deleteview-host.jar"

is_built() {
  [ -f "$build/libDeleteView.so" ] && [ -f "$build/platform/libdv_hostjni.so" ] &&
    [ -f "$build/java/deleteview-host.jar" ]
}

build_tool() {
  cmake -S "$DV_ROOT" -B "$build" -DBUILD_TESTING=OFF -DDV_BENCHMARKS=OFF
  cmake --build "$build" -j "$DV_JOBS" --target DeleteView dv_hostjni deleteview_host_java
}

# What the build reads: every file of the tree by path and content (not .git, the build
# folders or the preview's output), and the installed packages. A stamp of it is kept
# beside the build after each successful build: when it still matches, the dependency
# check, the configure step and the build would change nothing, and are skipped.
stamp="$build/preview.stamp"
tree_state() {
  (
    cd "$root"
    find . \( -path ./.git -o -path './build*' -o -path ./preview-out -o -path "./${build#"$root"/}" \) -prune \
      -o -type f -print0 | LC_ALL=C sort -z | xargs -0 sha1sum
    stat -c '%n %Y %s' /var/lib/dpkg/status 2>/dev/null || true
  ) | sha1sum
}
state="$(tree_state)"

# env.sh finds the JDK, which deps.sh may have to install first.
if is_built && [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$state" ]; then
  source "$here/env.sh"
else
  rm -f "$stamp"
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
  # Taken before the build: a file changed while it ran makes the next run build again.
  echo "$state" >"$stamp"
fi

# A bounded heap: the tool streams its frames, so this is ample for any view size, and
# the process's memory stays flat.
# The tool refuses an output folder in the tree (but preview-out), which the stamp watches.
exec java -Xmx384m -Djava.awt.headless=true -Ddv.preview.tree="$root" \
  -Djava.library.path="$build:$build/platform" \
  -cp "$classpath" \
  com.mox.android.visualeffect.preview.Preview --out "$PWD/preview-out" ${args[@]+"${args[@]}"}
