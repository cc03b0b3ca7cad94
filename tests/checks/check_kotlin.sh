#!/bin/sh
# Kotlin callers of the app classes, compiled by Kotlin's compiler with warnings as errors.
#   check_kotlin.sh guide <markdown> <work dir> <kotlinc command...>
#     each ```kotlin block of the guide compiles as it stands there, one file each;
#   check_kotlin.sh fixture <fixture .kt> <work dir> <kotlinc command...>
#     the fixture must fail, with one error on each line marked "// error: <text>" and
#     no other error.
set -eu
mode="$1" input="$2" work="$3"
shift 3
rm -rf "$work" && mkdir -p "$work/src" "$work/classes"
case "$mode" in
  guide)
    awk -v dir="$work/src" '
      /^```kotlin$/ { n++; file = sprintf("%s/snippet%d.kt", dir, n); inside = 1; next }
      /^```$/ && inside { inside = 0; close(file); next }
      inside { print > file }' "$input"
    set -- "$@" -d "$work/classes" "$work"/src/*.kt
    [ -e "$work/src/snippet1.kt" ] || { echo "$input: no kotlin block"; exit 1; }
    "$@"
    echo "$(ls "$work/src" | wc -l) Kotlin snippets of $(basename "$input") compile"
    ;;
  fixture)
    status=0
    "$@" -d "$work/classes" "$input" > "$work/report.txt" 2>&1 || status=$?
    name=$(basename "$input")
    # kotlinc: "<path>:<line>:<column>: error: <message>"
    sed -n "s|^.*$name:\([0-9]*\):[0-9]*: error: \(.*\)$|\1: \2|p" "$work/report.txt" | sort -n > "$work/errors.txt"
    grep -n '// error: ' "$input" | sed 's|^\([0-9]*\):.*// error: \(.*\)$|\1: \2|' | sort -n > "$work/expected.txt"
    if [ "$status" -eq 0 ] || ! diff -u "$work/expected.txt" "$work/errors.txt"; then
      cat "$work/report.txt"
      echo "kotlinc (status $status) did not report exactly the fixture's errors"
      exit 1
    fi
    echo "kotlinc rejects the fixture's $(wc -l < "$work/expected.txt") calls"
    ;;
  *) echo "usage: check_kotlin.sh guide|fixture <input> <work dir> <kotlinc command...>"; exit 2 ;;
esac
