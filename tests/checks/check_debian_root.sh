#!/usr/bin/env bash
# scripts/test-debian.sh run from a copy of the checkout in a temporary folder, with
# stand-ins in front of PATH for everything that could touch the machine (rm, unshare,
# debootstrap, mount, id) and for scripts/deps.sh; each records its call and does nothing
# else. The mount table is a file of the test's own (DV_DEBIAN_MOUNTS).
#   - a root anywhere but a build-debian-<name> folder of the checkout is refused before
#     any call: system folders, a home, /proc, the checkout itself, a way out by "..", a
#     symlink out of the checkout;
#   - a mount left under an accepted root stops the script before any call, however the
#     root is given: plainly, with a trailing slash, relative, through a symlink, with a
#     space (escaped as \040 in the table);
#   - each in the outer run and in the inner one (DV_DEBIAN_NAMESPACE set), which removes;
#   - an accepted root without mounts reaches the removal, on the resolved path, with
#     --one-file-system (where the stand-in rm fails, so the script goes no further).
# Usage: check_debian_root.sh <scripts/test-debian.sh>
set -euo pipefail
script="$1"
work="$(mktemp -d)"
trap '/bin/rm -rf --one-file-system "$work"' EXIT
co="$work/the checkout" # a space in every path the script resolves
mkdir -p "$co/scripts" "$co/build-debian-13/dev" "$co/build-debian-a b" "$work/bin" "$work/elsewhere"
cp "$script" "$co/scripts/test-debian.sh"
script="$co/scripts/test-debian.sh"
recorder() {
  printf '#!/usr/bin/env bash\necho "%s $*" >>"$STUB_CALLS"\nexit %s\n' "$1" "$2" >"$3"
  chmod +x "$3"
}
recorder deps.sh 0 "$co/scripts/deps.sh"
# The removal fails, so that the script stops there: nothing after it (a folder made, a log
# written beside the root) can happen, even to a root that should have been refused.
recorder rm 1 "$work/bin/rm"
for tool in unshare mount debootstrap; do recorder "$tool" 0 "$work/bin/$tool"; done
printf '#!/usr/bin/env bash\necho "$STUB_UID"\n' >"$work/bin/id"
chmod +x "$work/bin/id"
ln -s "$co/build-debian-13" "$work/link"
ln -s /usr "$co/build-debian-usr"
ln -s "$co/build-debian-a b" "$work/link with space"

# A mount table line for a mount point, escaped as the kernel writes it.
table_line() {
  local point="${1//\\/\\134}"
  point="${point// /\\040}"
  echo "none $point tmpfs rw,relatime 0 0"
}
table_line / >"$work/no-mounts"
table_line /proc >>"$work/no-mounts"
table_line "$co/build-debian-13x/dev" >>"$work/no-mounts" # a neighbour's, not under the root
{ cat "$work/no-mounts"; table_line "$co/build-debian-13/dev"; } >"$work/dev-mounted"
{ cat "$work/no-mounts"; table_line "$co/build-debian-13"; } >"$work/root-mounted"
{ cat "$work/no-mounts"; table_line "$co/build-debian-a b/dev/pts"; } >"$work/space-mounted"

failures=0
# case <name> <root given> <folder to run in> <mount table> <uid> <inner run: 0|1>
#      <expected status> <text the output must hold> <expected calls, one per line ('' for none)>
case_() {
  local name="$1" root="$2" dir="$3" table="$4" uid="$5" inner="$6" want_status="$7" want_output="$8"
  local want_calls="$9" status=0
  : >"$work/calls"
  local namespace=()
  [ "$inner" = 1 ] && namespace=(DV_DEBIAN_NAMESPACE=1)
  (cd "$dir" && env PATH="$work/bin:$PATH" STUB_CALLS="$work/calls" STUB_UID="$uid" DV_DEBIAN_ROOT="$root" \
    DV_DEBIAN_MOUNTS="$work/$table" ${namespace[@]+"${namespace[@]}"} "$script" 13) >"$work/output" 2>&1 ||
    status=$?
  local calls
  calls="$(cat "$work/calls")"
  if [ "$status" != "$want_status" ] || [ "$calls" != "$want_calls" ] ||
    { [ -n "$want_output" ] && ! grep -qF -- "$want_output" "$work/output"; }; then
    echo "FAIL $name: status $status (want $want_status)"
    echo "  calls:"; sed 's/^/    /' "$work/calls"
    echo "  wanted:"; printf '%s\n' "$want_calls" | sed 's/^/    /'
    echo "  output:"; sed 's/^/    /' "$work/output"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

for inner in 0 1; do
  run="outer run"
  [ "$inner" = 1 ] && run="inner run"
  for root in /bin /usr/bin /lib /boot /opt /usr/local /root /home/someone /proc / "$HOME" "$co" \
    "$co/" "$co/build-debian-13/.." "$co/build-debian-" "$co/build-debian-13/dev" "$co/build-debian-usr" \
    "$co/build" "$work/elsewhere/build-debian-13"; do
    case_ "$run: root $root refused" "$root" "$work" no-mounts 0 "$inner" 1 "will not make a root" ""
  done
  case_ "$run: relative root outside refused" ../elsewhere/build-debian-13 "$co/scripts" no-mounts 0 "$inner" 1 \
    "will not make a root" ""
  for form in "plain:$co/build-debian-13:$work" "trailing slash:$co/build-debian-13/:$work" \
    "relative:build-debian-13:$co" "relative with dots:../build-debian-13/.:$co/scripts" \
    "through a symlink:$work/link:$work" "through a symlink, trailing slash:$work/link/:$work"; do
    IFS=: read -r how root dir <<<"$form"
    case_ "$run: a mount under the root, given $how: stopped" "$root" "$dir" dev-mounted 0 "$inner" 1 \
      "$co/build-debian-13/dev is still mounted" ""
  done
  case_ "$run: the root itself mounted: stopped" "$co/build-debian-13/" "$work" root-mounted 0 "$inner" 1 \
    "is still mounted" ""
  case_ "$run: a mount under a root with a space: stopped" "$co/build-debian-a b" "$work" space-mounted 0 \
    "$inner" 1 "$co/build-debian-a b/dev/pts is still mounted" ""
  case_ "$run: the same, through a symlink with a space: stopped" "$work/link with space/" "$work" space-mounted 0 \
    "$inner" 1 "is still mounted" ""
  case_ "$run: not root: stopped" "$co/build-debian-13" "$work" no-mounts 1000 "$inner" 1 "need root" ""
done
case_ "accepted, outer run: the packages, then the namespace" "$work/link/" "$work" no-mounts 0 0 0 "" \
  "deps.sh debootstrap git
unshare --mount --propagation private $script 13"
case_ "accepted, inner run: removed on the resolved path, on its own file system" "$work/link/" "$work" \
  no-mounts 0 1 1 "" "rm -rf --one-file-system -- $co/build-debian-13"
case_ "accepted with a space, inner run: the resolved path whole" "build-debian-a b" "$co" no-mounts 0 1 1 "" \
  "rm -rf --one-file-system -- $co/build-debian-a b"
[ "$failures" -eq 0 ]
