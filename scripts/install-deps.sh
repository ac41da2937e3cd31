#!/usr/bin/env bash
# Installs the Debian packages of the groups named that are not installed yet:
#   scripts/install-deps.sh GROUP...   (groups: the folders of scripts/packages)
# play: building and playing the desktop game; tests: the native test suite; browser: the browser
# version and its tests; arm64: the cross build and its suite under qemu; sanitizers: the clang
# build under the sanitizers and the fuzz targets; bench: the comparison with a desktop peer
# (bench/peer). Each group is the *.list files of its folder.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[ $# -gt 0 ] || { echo "usage: $0 GROUP... (groups: $(cd "$here/packages" && echo */ | tr -d /))" >&2; exit 2; }
lists=()
for group in "$@"; do
  [ -d "$here/packages/$group" ] || { echo "install-deps: no package group '$group' (scripts/packages/$group)" >&2; exit 2; }
  lists+=("$here/packages/$group"/*.list)
done
mapfile -t wanted < <(cat "${lists[@]}" | sed 's/#.*//' | tr -s ' \t' '\n' | sed '/^$/d' | sort -u)
# What an installed package provides counts as installed (a Node.js from elsewhere provides npm).
provided=" $(dpkg-query -W -f='${db:Status-Abbrev} ${Provides}\n' 2>/dev/null | sed -n 's/^ii *//p' |
  tr ',' '\n' | sed 's/(.*)//; s/^ *//; s/ *$//' | sed '/^$/d' | tr '\n' ' ')"
missing=()
for pkg in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' &&
    [[ $provided != *" $pkg "* ]]; then
    missing+=("$pkg")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing Debian packages: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
# A package named NAME:ARCH (the arm64 libraries of the cross build) needs its architecture added first.
for arch in $(printf '%s\n' "${missing[@]}" | sed -n 's/.*:\([a-z0-9]*\)$/\1/p' | sort -u); do
  dpkg --print-foreign-architectures | grep -qx "$arch" || $sudo dpkg --add-architecture "$arch"
done
$sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
$sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
