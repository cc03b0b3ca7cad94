#!/usr/bin/env bash
# libDeleteView.so defines exactly the symbols of its version script (those that exist
# yet) and imports the platform's functions instead of defining them: every log, bitmap
# and GL function that the library's sources call is an undefined dynamic symbol, and
# none of those families is defined anywhere in the library, not even hidden. Symbols
# named after the source root must be imported too (on the host: the clock of the host
# platform layer).
# Usage: check_exports.sh <library> <version script> <source root> [<symbol>...]
set -euo pipefail
lib="$1"
map="$2"
src="$3"
shift 3
platform='(AndroidBitmap_[A-Za-z]+|__android_log_[a-z_]+|gl[A-Z][A-Za-z0-9]*)'

allowed=$(grep -oE '[A-Za-z_][A-Za-z0-9_]*;' "$map" | tr -d ';' | grep -vE '^(global|local)$' | sort -u)
defined=$(nm -D --defined-only "$lib" | awk '{print $3}' | sed 's/@.*//' | sort -u)
extra=$(comm -23 <(echo "$defined") <(echo "$allowed"))
if [ -n "$extra" ]; then
  echo "exported but not in the version script:"; echo "$extra"; exit 1
fi

# A stand-in linked in statically would show in the full symbol table as defined.
if ! readelf -S "$lib" | grep -q '\.symtab'; then echo "$lib has no symbol table to check (stripped)"; exit 1; fi
inside=$(nm --defined-only "$lib" | awk '{print $3}' | grep -E "^${platform}\$" || true)
if [ -n "$inside" ]; then
  echo "platform functions defined inside the library:"; echo "$inside"; exit 1
fi

# The calls of the library's own folders, string literals and comments left out.
called=$(find "$src"/{base,jni,effect,model,render} \( -name '*.h' -o -name '*.cpp' \) -exec cat {} + \
  | sed -e 's,//.*,,' -e 's/"[^"]*"//g' | grep -oE "\\b${platform}\\(" | tr -d '(' | sort -u)
for family in AndroidBitmap_ __android_log_print gl; do
  if ! grep -q "^${family}" <<<"$called"; then echo "no ${family}* call found in $src"; exit 1; fi
done
for sym in "$@"; do
  if ! nm -D --undefined-only "$lib" | grep -qw "$sym"; then echo "$sym is not imported"; exit 1; fi
done
imported=$(nm -D --undefined-only "$lib" | awk '{print $2}' | sed 's/@.*//' | sort -u)
missing=$(comm -23 <(echo "$called") <(echo "$imported"))
if [ -n "$missing" ]; then
  echo "called but not imported:"; echo "$missing"; exit 1
fi
echo "exports ok: $(echo "$defined" | wc -l) symbols; imports ok: $(echo "$called" | wc -l) platform functions"
