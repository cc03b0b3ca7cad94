#!/usr/bin/env bash
# Installs what is missing, builds the library and the preview tool, and plays every kind
# of delete into ./preview-out/ (an animated GIF and a contact sheet each). Options are
# handed to the tool: scripts/preview.sh --help lists them.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
if [ -x "$here/deps.sh" ]; then "$here/deps.sh"; fi
source "$here/env.sh"
cmake -S "$DV_ROOT" -B "$DV_BUILD" >/dev/null
cmake --build "$DV_BUILD" -j "$DV_JOBS" --target DeleteView dv_hostjni deleteview_host_java
exec java -Djava.awt.headless=true \
  -Djava.library.path="$DV_BUILD:$DV_BUILD/platform" \
  -cp "$DV_BUILD/java/android-host-stubs.jar:$DV_BUILD/java/deleteview.jar:$DV_BUILD/java/deleteview-host.jar" \
  com.mox.android.visualeffect.host.Preview --out "$PWD/preview-out" "$@"
