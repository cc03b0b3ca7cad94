#!/bin/sh
# Lint over a fixture of faults must fail and report exactly the expected faults, each file
# named from the fixture's folder.
# Usage: check_lint_fixture.sh <fixture folder> <expected report> <report file> <lint command...>
set -eu
fixture="$1" expected="$2" report="$3"
shift 3
status=0
"$@" > "$report.raw" || status=$?
sed "s|^$fixture/||" "$report.raw" > "$report"
if [ "$status" -ne 1 ] || ! diff -u "$expected" "$report"; then
  cat "$report.raw"
  echo "lint (status $status) did not report exactly the fixture's faults" >&2
  exit 1
fi
