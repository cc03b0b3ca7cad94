#!/usr/bin/env bash
# Runs the README's two commands on a fresh minimal Debian of another release, as a
# newcomer there would: makes the root with debootstrap, clones this project's committed
# HEAD into it and runs scripts/preview.sh and scripts/test.sh there as root.
#   scripts/test-debian.sh 13        (12, 13, bookworm or trixie)
# Needs root (debootstrap, chroot, mounts). The root is build-debian-<release>/
# (DV_DEBIAN_ROOT: another build-debian-<name> folder of this checkout), made anew each run
# and left in place afterwards; its mounts live in a mount namespace of its own and end with
# it. DV_DEBIAN_MIRROR names the archive.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
src="$(realpath "$here/..")"
case "${1:-}" in
  12 | bookworm) release=12 suite=bookworm ;;
  13 | trixie) release=13 suite=trixie ;;
  *) echo "usage: $0 12|13" >&2; exit 2 ;;
esac
given="${DV_DEBIAN_ROOT:-$src/build-debian-$release}"
mirror="${DV_DEBIAN_MIRROR:-http://deb.debian.org/debian}"
# The root is removed and made anew, so it is only ever a build-debian-* folder right in this
# checkout, after every symlink and "..": never a folder of the machine's own. Everything
# below uses the resolved path.
root="$(realpath -m -- "$given")"
name="${root#"$src"/}"
if [ "$name" = "$root" ] || [ "${name%%/*}" != "$name" ] || [ "${name#build-debian-}" = "$name" ] ||
  [ -z "${name#build-debian-}" ]; then
  echo "$0: will not make a root in $given: it must be a build-debian-<name> folder of $src" >&2
  exit 1
fi

# Mount points in the mount table are escaped (a space is \040): decoded, each is held
# against the resolved root, so that no removal reaches into a leftover bind mount (of /dev,
# say). DV_DEBIAN_MOUNTS names another table, for the script's own test.
mounted_under() {
  local point
  while read -r _ point _; do
    point="$(printf '%b' "${point//\\/\\0}")"
    if [ "$point" = "$1" ] || [ "${point#"$1"/}" != "$point" ]; then
      echo "$point"
      return 0
    fi
  done <"${DV_DEBIAN_MOUNTS:-/proc/mounts}"
  return 1
}
if point="$(mounted_under "$root")"; then
  echo "$0: $point is still mounted under $root; unmount it first" >&2
  exit 1
fi
if [ "$(id -u)" -ne 0 ]; then
  echo "$0: debootstrap and chroot need root" >&2
  exit 1
fi

# Everything below runs in a mount namespace of its own, so no mount outlives the run.
if [ -z "${DV_DEBIAN_NAMESPACE:-}" ]; then
  "$here/deps.sh" debootstrap git
  DV_DEBIAN_NAMESPACE=1 exec unshare --mount --propagation private "$0" "$@"
fi

step() {
  echo "test-debian: $1 (at $((SECONDS / 60)) min $((SECONDS % 60)) s)"
}

SECONDS=0
# Never across into another file system, should a mount have come since the check.
rm -rf --one-file-system -- "$root"
mkdir -p "$root"
step "making a minimal Debian $release ($suite) in $root"
debootstrap --variant=minbase "$suite" "$root" "$mirror" >"$root.debootstrap.log" 2>&1 \
  || { tail -n 30 "$root.debootstrap.log" >&2; exit 1; }

# This machine's own network setup comes along: its name server and the certificate
# authorities it trusts locally (a proxy's, for one), which the root's ca-certificates
# picks up when a package installs it.
cp /etc/resolv.conf "$root/etc/resolv.conf"
if [ -d /usr/local/share/ca-certificates ]; then
  cp -r /usr/local/share/ca-certificates/. "$root/usr/local/share/ca-certificates/"
fi
mount -t proc proc "$root/proc"
mount -t sysfs sysfs "$root/sys"
mount --rbind /dev "$root/dev"

step "cloning $(git -C "$src" rev-parse --short HEAD) into /root/libDeleteView"
if [ -n "$(git -C "$src" status --porcelain --untracked-files=no)" ]; then
  echo "test-debian: the work tree has uncommitted changes; only the committed HEAD is tested"
fi
git clone --quiet --no-hardlinks "$src" "$root/root/libDeleteView"

# A clean environment, as a login on the new machine has; proxies and the job count pass.
vars=(HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 TERM=dumb)
for name in http_proxy https_proxy no_proxy HTTP_PROXY HTTPS_PROXY NO_PROXY DV_JOBS; do
  if [ -n "${!name:-}" ]; then vars+=("$name=${!name}"); fi
done
in_root() {
  chroot "$root" /usr/bin/env -i "${vars[@]}" /bin/bash -c "cd /root/libDeleteView && $1"
}
started=$SECONDS
step "scripts/preview.sh"
in_root scripts/preview.sh
preview=$((SECONDS - started))
started=$SECONDS
step "scripts/test.sh"
in_root scripts/test.sh
tests=$((SECONDS - started))
step "done"
echo "test-debian: Debian $release passed: preview.sh $((preview / 60)) min $((preview % 60)) s," \
  "test.sh $((tests / 60)) min $((tests % 60)) s, $((SECONDS / 60)) min $((SECONDS % 60)) s in all"
