#!/usr/bin/env bash
# The Gradle modules in android/ (no Android Gradle plugin runs here) against the README and
# the tree: the library's consumer keep rules are exactly the README's, its manifest declares
# the README's OpenGL ES feature (wanted, not required: the library has a fallback), its NDK is
# the one the README names, and every file or folder that a build.gradle of android/ (the
# library's, the RecyclerView integration's, the sample app's) points at exists.
# Usage: check_android_module.sh <source root>
set -euo pipefail
src="$1"
module="$src/android"
readme="$src/README.md"
status=0
fail() {
  echo "$1"
  status=1
}

# The first fenced block after the README's R8 heading.
rules=$(awk '/^### R8 and ProGuard/ { inside = 1 }
             inside && /^```/ { if (++fences == 2) exit; next }
             inside && fences == 1' "$readme")
[ -n "$rules" ] || fail "README: no keep rules under '### R8 and ProGuard'"
if ! diff -u <(printf '%s\n' "$rules") "$module/consumer-rules.pro"; then
  fail "android/consumer-rules.pro differs from the README's keep rules"
fi

feature=$(grep -o '<uses-feature android:glEsVersion="[^"]*" android:required="false" />' "$readme" | head -n 1)
[ -n "$feature" ] || fail "README: no glEsVersion feature"
grep -qF "$feature" "$module/AndroidManifest.xml" || fail "android/AndroidManifest.xml lacks $feature"

ndk=$(sed -n "s/^ *ndkVersion '\([^']*\)'.*/\1/p" "$module/build.gradle")
[ -n "$ndk" ] || fail "android/build.gradle names no ndkVersion"
grep -qF "\"$ndk\"" "$readme" || fail "README does not name the module's NDK $ndk"

all=""
for gradle in "$module/build.gradle" "$module"/*/build.gradle; do
  dir=$(dirname "$gradle")
  name=${gradle#"$src/"}
  paths=$(grep -oE "(path|srcFile|consumerProguardFiles) '[^']+'|srcDirs = \['[^']+'\]" "$gradle" |
    sed -E "s/.*'([^']+)'.*/\1/")
  [ -n "$paths" ] || fail "$name names no file"
  for path in $paths; do
    [ -e "$dir/$path" ] || fail "$name points at $path, which does not exist"
    all="$all $path"
  done
done
grep -q "include ':recyclerview', ':sample'" "$module/settings.gradle" ||
  fail "android/settings.gradle does not include the RecyclerView module and the sample"

[ "$status" -eq 0 ] && echo "android/ agrees with the README; its paths:$all"
exit "$status"
