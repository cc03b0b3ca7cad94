#!/usr/bin/env bash
# libDeleteView.so defines exactly the symbols of its version script (those that exist
# yet) and imports the log and bitmap functions and, on the host, the monotonic clock of
# the host platform layer instead of defining them.
set -euo pipefail
lib="$1"
map="$2"
allowed=$(grep -oE '[A-Za-z_][A-Za-z0-9_]*;' "$map" | tr -d ';' | grep -vE '^(global|local)$' | sort -u)
defined=$(nm -D --defined-only "$lib" | awk '{print $3}' | sed 's/@.*//' | sort -u)
extra=$(comm -23 <(echo "$defined") <(echo "$allowed"))
if [ -n "$extra" ]; then
  echo "exported but not in the version script:"; echo "$extra"; exit 1
fi
for sym in __android_log_print dv_monotonicMilliseconds; do
  if ! nm -D --undefined-only "$lib" | grep -qw "$sym"; then echo "$sym is not imported"; exit 1; fi
done
echo "exports ok: $(echo "$defined" | wc -l) symbols"
