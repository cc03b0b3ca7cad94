#!/usr/bin/env bash
# The Gradle modules in android/ (no Android Gradle plugin runs here) against the docs and
# the tree: the library's consumer keep rules are exactly the ones under the docs' "R8 and
# ProGuard" heading, its manifest declares the docs' OpenGL ES feature (wanted, not required:
# the library has a fallback), its NDK is the one the docs name, every file or folder that a
# build.gradle of android/ (the library's, the RecyclerView integration's, the sample app's)
# points at exists, and what the library publishes is what the tree builds: the variant it
# declares for publishing, the CMake project's version, the annotation library the tests
# compile against. The docs are the README and docs/*.md, read in that order as one text.
# Usage: check_android_module.sh <source root>
set -euo pipefail
src="$1"
module="$src/android"
docs=("$src/README.md" "$src"/docs/*.md)
status=0
fail() {
  echo "$1"
  status=1
}

# The first fenced block after the docs' R8 heading, of any level.
# (Each reader takes the files itself: one that stops early must not cut a pipe short.)
rules=$(awk '/^#+ R8 and ProGuard *$/ { inside = 1 }
             inside && /^```/ { if (++fences == 2) exit; next }
             inside && fences == 1' "${docs[@]}")
[ -n "$rules" ] || fail "docs: no keep rules under a heading 'R8 and ProGuard'"
if ! diff -u <(printf '%s\n' "$rules") "$module/consumer-rules.pro"; then
  fail "android/consumer-rules.pro differs from the docs' keep rules"
fi

feature=$(grep -ohm 1 '<uses-feature android:glEsVersion="[^"]*" android:required="false" />' "${docs[@]}" | sed -n 1p) || true
[ -n "$feature" ] || fail "docs: no glEsVersion feature"
grep -qF "$feature" "$module/AndroidManifest.xml" || fail "android/AndroidManifest.xml lacks $feature"

ndk=$(sed -n "s/^ *ndkVersion '\([^']*\)'.*/\1/p" "$module/build.gradle")
[ -n "$ndk" ] || fail "android/build.gradle names no ndkVersion"
grep -qF "\"$ndk\"" "${docs[@]}" || fail "the docs do not name the module's NDK $ndk"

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

project_version=$(sed -n 's/^project(DeleteView VERSION \([^ )]*\).*/\1/p' "$src/CMakeLists.txt")
# The library and its RecyclerView module publish alike, at the CMake project's version.
for gradle in "$module/build.gradle" "$module/recyclerview/build.gradle"; do
  name=${gradle#"$src/"}
  grep -q "^ *id 'maven-publish'" "$gradle" || fail "$name does not apply maven-publish"
  variant=$(sed -n "s/^ *singleVariant('\([^']*\)').*/\1/p" "$gradle")
  [ -n "$variant" ] || fail "$name declares no variant for publishing"
  grep -q "^ *from components\.$variant\$" "$gradle" ||
    fail "$name publishes no components.$variant (the variant it declares)"
  version=$(sed -n "s/^ *version = '\([^']*\)'.*/\1/p" "$gradle")
  [ -n "$version" ] && [ "$version" = "$project_version" ] ||
    fail "$name publishes version '$version', the CMake project is '$project_version'"
done
recyclerview=$(sed -n "s/^ *api 'androidx\.recyclerview:recyclerview:\([^']*\)'.*/\1/p" "$module/recyclerview/build.gradle")
tested=$(awk '/<artifactId>recyclerview<\/artifactId>/ { getline; print }' "$src/java/android-api/pom.xml" |
  sed -n 's/.*<version>\(.*\)<\/version>.*/\1/p')
[ -n "$recyclerview" ] && [ "$recyclerview" = "$tested" ] ||
  fail "android/recyclerview/build.gradle takes RecyclerView '$recyclerview', the tests compile against '$tested'"
gradle="$module/build.gradle"
annotation=$(sed -n "s/^ *api 'androidx\.annotation:annotation:\([^']*\)'.*/\1/p" "$gradle")
tested=$(awk '/<artifactId>annotation-jvm<\/artifactId>/ { getline; print }' "$src/java/build-tools/annotation/pom.xml" |
  sed -n 's/.*<version>\(.*\)<\/version>.*/\1/p')
[ -n "$annotation" ] && [ "$annotation" = "$tested" ] ||
  fail "android/build.gradle takes androidx.annotation '$annotation', the tests compile against '$tested'"
abis=$(sed -n "s/^ *abiFilters \(.*\)/\1/p" "$gradle" | tr -d "',")
[ "$(echo $abis)" = "arm64-v8a armeabi-v7a x86_64" ] ||
  fail "android/build.gradle builds for '$abis', not arm64-v8a, armeabi-v7a and x86_64"

[ "$status" -eq 0 ] && echo "android/ agrees with the docs and the tree; its paths:$all;" \
  "it publishes $variant $version for $(echo $abis)"
exit "$status"
