#!/usr/bin/env bash
# scripts/deps.sh against a recording apt-get (and id, for root or not) in front of PATH;
# dpkg-query is the machine's own, so "installed" is what this machine has installed.
#   - with everything installed (or provided by an installed package) it calls no apt at
#     all, as root or not;
#   - a missing package: not root, the exact install line and exit 1; as root, apt-get
#     update and install, each waiting for dpkg's lock;
#   - the package lists locked by another apt: tried again until free; any other update
#     failure stops it before installing.
# Usage: check_deps.sh <scripts/deps.sh>
set -euo pipefail
deps="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
cat >"$work/bin/apt-get" <<'STUB'
#!/usr/bin/env bash
echo "$*" >>"$STUB_CALLS"
case " $* " in
  *" update "*)
    if [ "$(grep -c ' update ' "$STUB_CALLS")" -le "${STUB_LOCKED_UPDATES:-0}" ]; then
      echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 1 (apt-get)" >&2
      exit 100
    fi
    if [ -n "${STUB_UPDATE_ERROR:-}" ]; then echo "E: $STUB_UPDATE_ERROR" >&2; exit 100; fi ;;
esac
exit 0
STUB
cat >"$work/bin/id" <<'STUB'
#!/usr/bin/env bash
echo "$STUB_UID"
STUB
chmod +x "$work/bin/apt-get" "$work/bin/id"

failures=0
# case <name> <uid> <expected status> <expected calls, one per line ('' for none)>
#      <text the output must hold ('' for any)> <variables...> -- <deps.sh arguments...>
case_() {
  local name="$1" uid="$2" want_status="$3" want_calls="$4" want_output="$5"
  shift 5
  local vars=()
  while [ "$1" != -- ]; do vars+=("$1"); shift; done
  shift
  : >"$work/calls"
  local status=0
  env PATH="$work/bin:$PATH" STUB_CALLS="$work/calls" STUB_UID="$uid" DV_APT_LOCK_TIMEOUT=30 \
    ${vars[@]+"${vars[@]}"} "$deps" "$@" >"$work/output" 2>&1 || status=$?
  local calls
  calls="$(sed -E 's/ +/ /g' "$work/calls")"
  if [ "$status" != "$want_status" ] || [ "$calls" != "$want_calls" ] ||
    { [ -n "$want_output" ] && ! grep -qF -- "$want_output" "$work/output"; }; then
    echo "FAIL $name: status $status (want $want_status)"
    echo "  apt-get calls:"; sed 's/^/    /' "$work/calls"
    echo "  wanted:"; printf '%s\n' "$want_calls" | sed 's/^/    /'
    echo "  output:"; sed 's/^/    /' "$work/output"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

lock="-o DPkg::Lock::Timeout=30"
update="$lock update -q"
install="$lock install -y -q --no-install-recommends dv-no-such-package"
case_ "deps.txt installed, root: no apt" 0 0 "" "" -- 
case_ "installed, root: no apt" 0 0 "" "" -- bash dpkg
case_ "installed, not root: no apt" 1000 0 "" "" -- bash dpkg
# awk is no package of its own: mawk, which every Debian has, provides it (as a Node.js
# from another archive provides npm, which apt would refuse to install beside it).
case_ "provided by an installed package: no apt" 0 0 "" "" -- awk
case_ "missing, not root: the install line" 1000 1 "" "sudo apt-get install -y dv-no-such-package" \
  -- bash dv-no-such-package
case_ "missing, root: update and install, waiting for the lock" 0 0 "$update
$install" "Installing: dv-no-such-package" -- bash dv-no-such-package
case_ "lists locked twice: tried again" 0 0 "$update
$update
$update
$install" "Waiting for another apt" STUB_LOCKED_UPDATES=2 -- dv-no-such-package
case_ "update fails otherwise: no install" 0 100 "$update" "E: The repository is broken" \
  "STUB_UPDATE_ERROR=The repository is broken" -- dv-no-such-package
# A lock wait that is no whole number is refused before anything else, even with nothing
# to install: the retry loop would otherwise never reach it.
for timeout in abc 1e3 -5 "3 4" 1234567; do
  case_ "lock timeout '$timeout': refused" 0 2 "" "DV_APT_LOCK_TIMEOUT must be a whole number" \
    "DV_APT_LOCK_TIMEOUT=$timeout" -- dv-no-such-package
done
case_ "lock timeout 010: ten seconds" 0 0 "-o DPkg::Lock::Timeout=10 update -q
-o DPkg::Lock::Timeout=10 install -y -q --no-install-recommends dv-no-such-package" "" \
  DV_APT_LOCK_TIMEOUT=010 -- dv-no-such-package
[ "$failures" -eq 0 ]
