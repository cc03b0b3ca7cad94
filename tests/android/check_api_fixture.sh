#!/bin/sh
# The API level check over a fixture of guarded and unguarded later-level uses: it must name
# exactly the unguarded ones. Usage: check_api_fixture.sh <javac> <current jar> <lowest jar>
# <check jar> <fixture dir> <work dir>
set -eu
javac="$1" current="$2" lowest="$3" check="$4" fixture="$5" work="$6"
rm -rf "$work" && mkdir -p "$work/classes"
"$javac" --release 8 -nowarn -cp "$current" -d "$work/classes" "$fixture"/p/*.java
status=0
java -cp "$check" ApiLevelCheck "$work/classes" "$lowest" "$current" > "$work/out.txt" || status=$?
if [ "$status" -ne 1 ] || ! diff -u "$fixture/expected.txt" "$work/out.txt"; then
  echo "the API level check (status $status) did not report exactly the fixture's faults" >&2
  exit 1
fi
