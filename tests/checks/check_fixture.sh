#!/bin/sh
# A check over a fixture of faults: the fixture is compiled and the check must report exactly
# the expected faults (and fail). In the check's arguments, @CLASSES@ stands for the folder
# of the compiled fixture and @JAR@ for a jar of it.
# Usage: check_fixture.sh <javac> <class path> <fixture sources> <expected report> <work dir>
#                         <check command...>
set -eu
javac="$1" classpath="$2" sources="$3" expected="$4" work="$5"
shift 5
rm -rf "$work" && mkdir -p "$work/classes"
"$javac" --release 8 -nowarn -cp "$classpath" -d "$work/classes" $(find "$sources" -name '*.java')
(cd "$work/classes" && jar cf ../fixture.jar .)
for arg in "$@"; do
  case "$arg" in
    @CLASSES@) arg="$work/classes" ;;
    @JAR@) arg="$work/fixture.jar" ;;
  esac
  set -- "$@" "$arg"
  shift
done
status=0
"$@" > "$work/report.txt" || status=$?
if [ "$status" -ne 1 ] || ! diff -u "$expected" "$work/report.txt"; then
  echo "the check (status $status) did not report exactly the fixture's faults" >&2
  exit 1
fi
