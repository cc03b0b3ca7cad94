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

# The exported data objects have the element counts their readers rely on (bytes here):
# keyframe arrays of K x 1569 vertices x 3 floats (K = 9 for g0 and g1, 3 for n and memo),
# 1569 x 2 texture floats, 3016 x 3 16-bit indices, 32-bit counts and 48 plane floats.
sizes=$(nm -D -S --defined-only "$lib" | awk 'NF == 4 {print $4, $2}')
expect_size() {
  local got
  got=$(awk -v name="$1" '$1 == name {print $2}' <<<"$sizes")
  if [ -z "$got" ] || [ $((16#$got)) -ne "$2" ]; then echo "$1 has ${got:-no} size, not $2 bytes"; exit 1; fi
}
for set in g0 g1 n memo; do
  case "$set" in g0 | g1) k=9 ;; *) k=3 ;; esac
  expect_size "vtx_p_$set" $((k * 1569 * 3 * 4))
  expect_size "vtx_n_$set" $((k * 1569 * 3 * 4))
  expect_size "vtx_t_$set" $((1569 * 2 * 4))
  expect_size "mesh_i_$set" $((3016 * 3 * 2))
  for count in nSampling nVtx nFace; do expect_size "${count}_$set" 4; done
done
expect_size g_staticPlane $((48 * 4))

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
