#!/usr/bin/env bash
# web-libs-versions-test.sh VERSIONS_SH: the browser libraries' version choice and cache folders.
# The source list is made from a machine's apt sources (deb822 and one-line, updates and security
# included, other archives and backports left out); the newest version follows Debian's ordering;
# a build with another version, emscripten or build flags gets a folder of its own.
set -uo pipefail
. "$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
# same WHAT EXPECTED ACTUAL
same() {
  if [ "$2" = "$3" ]; then
    echo "ok: $1"
  else
    printf 'FAILED: %s\n--- expected\n%s\n--- got\n%s\n' "$1" "$2" "$3"
    failures=$((failures + 1))
  fi
}

mkdir -p "$work/apt/sources.list.d"
cat >"$work/apt/sources.list.d/debian.sources" <<'SOURCES'
Types: deb
# a comment between the fields
URIs: http://mirror.example/debian
Suites: bookworm bookworm-updates bookworm-backports
Components: main contrib
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: http://mirror.example/debian-security/
Suites: bookworm-security
Components: main
SOURCES
cat >"$work/apt/sources.list.d/other.sources" <<'SOURCES'
Types: deb
URIs: https://deb.example.com/node_20.x
Suites: nodistro
Components: main
SOURCES
cat >"$work/apt/sources.list" <<'SOURCES'
deb [arch=amd64 signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://other.example/debian bookworm main
deb http://mirror.example/debian bookworm main contrib
# deb http://commented.example/debian bookworm main
deb https://packages.example.com/apt cloud-bookworm main
deb http://old.example/debian bullseye main
SOURCES
keyring='[signed-by=/usr/share/keyrings/debian-archive-keyring.gpg]'
same "the source list names the Debian 12 suites of both formats, once each" \
  "deb-src $keyring http://mirror.example/debian bookworm main contrib
deb-src $keyring http://mirror.example/debian bookworm-updates main contrib
deb-src $keyring http://mirror.example/debian-security/ bookworm-security main
deb-src $keyring http://other.example/debian bookworm main" \
  "$(debian_source_list "$work/apt")"
# As web-libs.sh calls it: under errexit and pipefail, with one of the two formats missing.
mkdir -p "$work/deb822-only/sources.list.d" "$work/empty"
cp "$work/apt/sources.list.d/debian.sources" "$work/deb822-only/sources.list.d/"
same "deb822 files alone, under errexit" "deb-src $keyring http://mirror.example/debian bookworm main contrib
deb-src $keyring http://mirror.example/debian bookworm-updates main contrib
deb-src $keyring http://mirror.example/debian-security/ bookworm-security main" \
  "$(set -euo pipefail; debian_source_list "$work/deb822-only")"
same "no Debian sources give an empty list" "" "$(set -euo pipefail; debian_source_list "$work/empty")"

# An `apt-cache showsrc` answer: one record a suite (a version twice when two suites hold it).
showsrc() {
  for version in "$@"; do printf 'Package: zlib\nBinary: zlib1g\nVersion: %s\nFormat: 3.0 (quilt)\n\n' "$version"; done
}
while IFS='|' read -r expected offered; do
  # shellcheck disable=SC2086
  same "newest first of: $offered" "$expected" "$(showsrc $offered | versions_newest_first | tr '\n' ' ')"
done <<'CASES'
1:1.2.13.dfsg-1+deb12u1 1:1.2.13.dfsg-1 |1:1.2.13.dfsg-1+deb12u1 1:1.2.13.dfsg-1
1:1.2.13.dfsg-1+deb12u1 1:1.2.13.dfsg-1 |1:1.2.13.dfsg-1 1:1.2.13.dfsg-1+deb12u1
1.6.39-2+deb12u10 1.6.39-2+deb12u9 1.6.39-2 |1.6.39-2+deb12u9 1.6.39-2+deb12u10 1.6.39-2
1:1.0-1 2.0-1 |2.0-1 1:1.0-1
2.26.5+dfsg-1 2.26.5~rc1-1 |2.26.5~rc1-1 2.26.5+dfsg-1
2.12.1+dfsg-5+deb12u4 |2.12.1+dfsg-5+deb12u4 2.12.1+dfsg-5+deb12u4
CASES
same "no record, no version" "" "$(true | versions_newest_first)"

folder=$(library_folder zlib 1:1.2.13.dfsg-1+deb12u1 3.1.6 "build_zlib() { ./configure --static; }")
[[ $folder == zlib-1.2.13.dfsg-1+deb12u1-emscripten-3.1.6-* && $folder != *:* ]]
same "the folder names the version without its epoch and emscripten's version" 0 $?
while IFS='|' read -r what version emscripten flags; do
  other=$(library_folder zlib "$version" "$emscripten" "$flags")
  [ "$other" != "$folder" ]
  same "another folder for $what" 0 $?
done <<'CASES'
another revision|1:1.2.13.dfsg-1+deb12u2|3.1.6|build_zlib() { ./configure --static; }
another emscripten|1:1.2.13.dfsg-1+deb12u1|3.1.7|build_zlib() { ./configure --static; }
other build flags|1:1.2.13.dfsg-1+deb12u1|3.1.6|build_zlib() { ./configure --static --solo; }
CASES
same "the same build, the same folder" "$folder" \
  "$(library_folder zlib 1:1.2.13.dfsg-1+deb12u1 3.1.6 "build_zlib() { ./configure --static; }")"

[ "$failures" -eq 0 ] || { echo "$failures failed"; exit 1; }
