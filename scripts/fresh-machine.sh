#!/usr/bin/env bash
# The two commands on a fresh Debian 12: makes a minimal bookworm chroot with debootstrap from this
# machine's own Debian mirror, clones the current commit into it, runs ./test and then ./play
# (offscreen) there as root, and prints each command's result and time. With --play-only it runs
# ./play alone and lists which of the packages that playing does not need it installed.
#   sudo scripts/fresh-machine.sh [--play-only]
# The chroot's base system is kept as a tarball in ${XDG_CACHE_HOME:-$HOME/.cache}/zorvanta/fresh-machine;
# the chroot itself is unmounted and removed whatever happens (also on Ctrl-C). Only the machine's
# trust store and npm settings are carried in, so that it reaches the same registries. Takes long
# (every package, the browser's libraries from source, every suite): not part of .ci/run.
set -euo pipefail
# The whole script is read before it starts (one block), so that a checkout or an edit in this
# clone while it runs changes nothing of the run.
{
cd "$(dirname "$0")/.."
repo=$PWD
mode=both
case ${1:-} in
  "") ;;
  --play-only) mode=play ;;
  *) echo "usage: $0 [--play-only]" >&2; exit 2 ;;
esac
[ "$(id -u)" -eq 0 ] || { echo "fresh-machine: needs root (debootstrap, chroot, mounts)" >&2; exit 1; }
scripts/install-deps.sh fresh-machine
commit=$(git rev-parse HEAD)
[ -z "$(git status --porcelain)" ] || echo "fresh-machine: uncommitted changes are left out; testing $commit"

# The machine's Debian mirrors, as its apt sources name them (deb822 files or sources.list).
source_uris() {
  { grep -hs '^URIs:' /etc/apt/sources.list.d/*.sources | awk '{for (i = 2; i <= NF; i++) print $i}'
    grep -hs '^deb ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list | sed 's/\[[^]]*\]//' | awk '{print $2}'
  } | grep -E '/debian(-security)?/?$' || true
}
mirror=$(source_uris | grep -v -- '-security' | head -n1)
security=$(source_uris | grep -- '-security' | head -n1)
mirror=${mirror:-http://deb.debian.org/debian}
security=${security:-http://deb.debian.org/debian-security}

cache=${XDG_CACHE_HOME:-$HOME/.cache}/zorvanta/fresh-machine
base=$cache/bookworm-amd64-$(echo "$mirror" | sha1sum | cut -c1-12).tar.gz
mkdir -p "$cache"
root=$(mktemp -d /var/tmp/zorvanta-fresh.XXXXXX)

# Stops what still runs inside, unmounts everything below the root, then removes it.
cleanup() {
  local status=$? pid mounts
  trap - EXIT INT TERM
  for pid in $(ls /proc | grep -E '^[0-9]+$'); do
    [ "$(readlink "/proc/$pid/root" 2>/dev/null)" = "$root" ] && kill -KILL "$pid" 2>/dev/null
  done
  mounts=$(awk -v r="$root" 'index($2, r "/") == 1 {print $2}' /proc/mounts | sort -r)
  for mount in $mounts; do umount "$mount" 2>/dev/null || umount -l "$mount"; done
  if awk -v r="$root" 'index($2, r "/") == 1 {found = 1} END {exit !found}' /proc/mounts; then
    echo "fresh-machine: $root is still mounted; left in place" >&2
  else
    rm -rf --one-file-system "$root"
  fi
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

if [ ! -f "$base" ]; then
  echo "fresh-machine: making the base system from $mirror (kept in $base)"
  debootstrap --arch=amd64 bookworm "$root" "$mirror" >"$cache/debootstrap.log" 2>&1 ||
    { tail -n 20 "$cache/debootstrap.log" >&2; exit 1; }
  tar -C "$root" -czf "$base.partial" . && mv "$base.partial" "$base"
else
  tar -C "$root" -xzf "$base"
fi
# Open to every user, as a machine's root folder is (apt fetches as _apt): mktemp made it private.
chmod 755 "$root"

# A fresh install's sources: the release, its updates and its security suite.
rm -f "$root/etc/apt/sources.list"
cat >"$root/etc/apt/sources.list.d/debian.sources" <<EOF
Types: deb
URIs: $mirror
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: $security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
# The trust store (with the machine's own authorities) and npm's settings; the name server.
mkdir -p "$root/usr/local/share/ca-certificates" "$root/etc/ssl"
cp -a /usr/local/share/ca-certificates/. "$root/usr/local/share/ca-certificates/"
rm -rf "$root/etc/ssl/certs" && cp -a /etc/ssl/certs "$root/etc/ssl/certs"
for npmrc in "$HOME/.npmrc" /etc/npmrc /usr/etc/npmrc; do
  [ -f "$npmrc" ] && install -D -m 600 "$npmrc" "$root${npmrc/#$HOME//root}"
done
cp /etc/resolv.conf "$root/etc/resolv.conf"

mount -t proc proc "$root/proc"
mount -t sysfs sysfs "$root/sys"
mount --rbind /dev "$root/dev"
mount --make-rslave "$root/dev"
mount -t tmpfs tmpfs "$root/dev/shm"

git clone -q --no-hardlinks "$repo" "$root/root/zorvanta"
git -C "$root/root/zorvanta" checkout -q --detach "$commit"

# run NAME COMMAND: the command in the clone, as root with a fresh login's environment.
results=()
run() {
  local name=$1 started=$SECONDS status=0
  shift
  echo "fresh-machine: $name ..."
  chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    ${NODE_EXTRA_CA_CERTS:+NODE_EXTRA_CA_CERTS=$NODE_EXTRA_CA_CERTS} \
    /bin/bash -c "cd /root/zorvanta && $*" || status=$?
  results+=("$name: exit $status in $(((SECONDS - started) / 60)) min $(((SECONDS - started) % 60)) s")
  echo "fresh-machine: ${results[-1]}"
  return "$status"
}
# Packages that playing does not need, found installed after ./play alone.
unneeded_installed() {
  chroot "$root" dpkg-query -W -f='${db:Status-Abbrev} ${binary:Package}\n' |
    awk '$1 == "ii" {print $2}' |
    grep -E '^(emscripten|chromium|qemu-user|clang|openjdk)|:arm64$' || true
}

status=0
if [ "$mode" = play ]; then
  run ./play ./play || status=$?
  extra=$(unneeded_installed)
  echo "fresh-machine: installed after ./play alone, of emscripten, chromium, qemu-user, clang, OpenJDK and :arm64: ${extra:-none}"
  foreign=$(chroot "$root" dpkg --print-foreign-architectures | tr '\n' ' ')
  echo "fresh-machine: dpkg's foreign architectures: ${foreign:-none}"
  # The chroot goes; its package list stays for the record.
  chroot "$root" dpkg -l >"$cache/dpkg-l-after-play.txt"
  echo "fresh-machine: $(grep -c '^ii' "$cache/dpkg-l-after-play.txt") packages installed, listed in $cache/dpkg-l-after-play.txt"
  [ -z "$extra" ] || status=1
else
  run ./test ./test || status=$?
  run ./play ./play || status=$?
fi
printf 'fresh-machine: %s\n' "commit $commit" "${results[@]}"
exit "$status"
}
