#!/usr/bin/env bash
# Every LOAD segment of every shared library given must be aligned to at least <bytes>: a
# library with 4 KB alignment does not load on a device with 16 KB pages. A folder stands
# for every shared library under it, but for the subfolders named by --prune.
# Usage: check_page_alignment.sh <bytes> <library or folder>... [--prune <folder name>]...
set -euo pipefail
min="$1"
shift
paths=()
prune=()
while [ $# -gt 0 ]; do
  case "$1" in
    --prune) prune+=(-name "$2" -prune -o); shift 2 ;;
    *) paths+=("$1"); shift ;;
  esac
done
libraries=()
for path in "${paths[@]}"; do
  if [ -d "$path" ]; then
    while IFS= read -r lib; do libraries+=("$lib"); done \
      < <(find "$path" ${prune[@]+"${prune[@]}"} -type f \( -name '*.so' -o -name '*.so.*' \) -print | sort)
  else
    libraries+=("$path")
  fi
done
# A library named and also found in a folder is checked once.
mapfile -t libraries < <(printf '%s\n' ${libraries[@]+"${libraries[@]}"} | awk 'NF && !seen[$0]++')
if [ ${#libraries[@]} -eq 0 ]; then
  echo "no shared library found in ${paths[*]}"
  exit 1
fi
status=0
for lib in "${libraries[@]}"; do
  segments=$(readelf -lW "$lib" | awk '$1 == "LOAD" { print $2, $NF }')
  if [ -z "$segments" ]; then
    echo "$lib: no LOAD segment"
    status=1
  fi
  while read -r offset align; do
    [ -z "$offset" ] && continue
    if [ $((align)) -lt "$min" ]; then
      printf '%s: LOAD segment at offset %s aligned to %s, below 0x%x\n' "$lib" "$offset" "$align" "$min"
      status=1
    fi
  done <<<"$segments"
done
if [ "$status" -eq 0 ]; then
  printf '%d libraries, every LOAD segment aligned to at least 0x%x\n' "${#libraries[@]}" "$min"
fi
exit "$status"
