#!/usr/bin/env bash
# libDeleteView.so defines exactly the symbols of its version script (those that exist
# yet) and imports the log and bitmap functions instead of defining them, and any further
# symbols named after the map (on the host: the clock of the host platform layer).
set -euo pipefail
lib="$1"
map="$2"
shift 2
allowed=$(grep -oE '[A-Za-z_][A-Za-z0-9_]*;' "$map" | tr -d ';' | grep -vE '^(global|local)$' | sort -u)
defined=$(nm -D --defined-only "$lib" | awk '{print $3}' | sed 's/@.*//' | sort -u)
extra=$(comm -23 <(echo "$defined") <(echo "$allowed"))
if [ -n "$extra" ]; then
  echo "exported but not in the version script:"; echo "$extra"; exit 1
fi
for sym in __android_log_print "$@"; do
  if ! nm -D --undefined-only "$lib" | grep -qw "$sym"; then echo "$sym is not imported"; exit 1; fi
done
echo "exports ok: $(echo "$defined" | wc -l) symbols"
