#!/usr/bin/env bash
# Installs the Debian packages the build needs (scripts/deps.txt, or the packages named on
# the command line) when run as root; otherwise prints the exact apt-get line and stops.
# With every package installed it exits at once without calling apt.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# Another install may be running: apt waits for dpkg's lock this long (seconds) instead of
# failing. Anything but a whole number would make the wait below endless.
lock_wait="${DV_APT_LOCK_TIMEOUT:-900}"
if ! [[ "$lock_wait" =~ ^[0-9]{1,6}$ ]]; then
  echo "deps.sh: DV_APT_LOCK_TIMEOUT must be a whole number of seconds (0 to 999999): '$lock_wait'" >&2
  exit 2
fi
lock_wait=$((10#$lock_wait))
if [ $# -gt 0 ]; then
  wanted=("$@")
else
  wanted=()
  while read -r pkg; do
    [ -z "$pkg" ] && continue
    case "$pkg" in \#*) continue ;; esac
    wanted+=("$pkg")
  done <"$here/deps.txt"
fi
# What the installed packages provide: a Node.js from another archive brings its own npm,
# and apt would refuse Debian's beside it.
provided="$(dpkg-query -W -f='${db:Status-Status} ${Provides}\n' 2>/dev/null |
  sed -n 's/^installed //p' | tr ',' '\n' | sed 's/(.*)//; s/^ *//; s/ *$//')"
missing=()
for pkg in "${wanted[@]}"; do
  # The package's own state, whatever is wanted of it: a held package is installed too.
  [ "$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null)" = installed ] ||
    grep -qxF -- "$pkg" <<<"$provided" || missing+=("$pkg")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages. Install them with:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt_get() { apt-get -o DPkg::Lock::Timeout="$lock_wait" "$@"; }
# apt-get update cannot wait for the lock of the package lists, so it is tried again while
# another apt holds it.
update_lists() {
  local waited=0 status err
  err="$(mktemp)"
  while true; do
    status=0
    apt_get update -q 2>"$err" || status=$?
    if [ "$status" -eq 0 ] || ! grep -q "Could not get lock" "$err" || [ "$waited" -ge "$lock_wait" ]; then
      break
    fi
    [ "$waited" -eq 0 ] && echo "Waiting for another apt to release the package lists"
    sleep 2
    waited=$((waited + 2))
  done
  cat "$err" >&2
  rm -f "$err"
  return "$status"
}
update_lists
apt_get install -y -q --no-install-recommends "${missing[@]}"
