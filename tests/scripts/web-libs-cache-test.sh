#!/usr/bin/env bash
# web-libs-cache-test.sh SCRIPTS_DIR: scripts/web-libs.sh run against canned apt answers, with
# emscripten, cmake and apt-get replaced by stand-ins that only record what they are asked. A build
# in the cache is reused only for the same version, emscripten and build flags; anything else is
# built again. The newest version offered is taken, and one that cannot be fetched leaves the next
# older one. Runs side by side on one cache take turns. SDL2's recorded configure checks are preloaded for their own version and emscripten
# only; any other configures in full, with one line saying so.
set -uo pipefail
scripts=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
# check WHAT COMMAND...: passes when the command succeeds.
check() {
  local what=$1
  shift
  if "$@"; then
    echo "ok: $what"
  else
    echo "FAILED: $what"
    failures=$((failures + 1))
  fi
}

# A copy of the scripts, so that the run writes build/web/libraries.cmake in the copy.
mkdir -p "$work/repo/scripts" "$work/bin" "$work/offered"
cp -r "$scripts/web-libs.sh" "$scripts/web-libs" "$work/repo/scripts/"
export XDG_CACHE_HOME=$work/cache

# --- Stand-ins ------------------------------------------------------------------------------
# $work/calls: one line for each source fetched and each cmake configure.
cat >"$work/bin/apt-cache" <<'EOF'
#!/usr/bin/env bash
# apt-cache [-o X]... showsrc NAME: one record for each version in $STUBS/offered/NAME.
name=${*: -1}
for version in $(cat "$STUBS/offered/$name" 2>/dev/null); do
  printf 'Package: %s\nBinary: %s\nVersion: %s\nFormat: 3.0 (quilt)\n\n' "$name" "$name" "$version"
done
EOF
cat >"$work/bin/apt-get" <<'EOF'
#!/usr/bin/env bash
# apt-get [-o X]... [-q] update|source NAME=VERSION: a source that $STUBS/unfetchable names fails.
while [ "${1:-}" = -o ] || [ "${1:-}" = -q ]; do [ "$1" = -o ] && shift; shift; done
[ "$1" = source ] || exit 0
if grep -qxF "$2" "$STUBS/unfetchable" 2>/dev/null; then
  echo "E: Failed to fetch http://mirror.example/debian/pool/$2.dsc  404  Not Found"
  exit 100
fi
echo "source $2" >>"$STUBS/calls"
folder=${2%%=*}-source
mkdir -p "$folder"
# Its configure (zlib's) makes the install folder, as an install would.
printf '#!/usr/bin/env bash\nfor a; do [[ $a == --prefix=* ]] && mkdir -p "${a#--prefix=}"; done; true\n' >"$folder/configure"
chmod +x "$folder/configure"
touch "$folder/sqlite3.c" "$folder/sqlite3.h" "$folder/sqlite3ext.h"
EOF
cat >"$work/bin/emcc" <<'EOF'
#!/usr/bin/env bash
[ "$1" = -dumpversion ] && exec cat "$STUBS/emscripten-version"
while [ $# -gt 0 ]; do [ "$1" = -o ] && touch "$2"; shift; done
EOF
cat >"$work/bin/emar" <<'EOF'
#!/usr/bin/env bash
touch "$2"
EOF
cat >"$work/bin/cmake" <<'EOF'
#!/usr/bin/env bash
case $1 in --build | --install) exit 0 ;; esac
echo "cmake $*" >>"$STUBS/calls"
for a; do [[ $a == -DCMAKE_INSTALL_PREFIX=* ]] && mkdir -p "${a#-DCMAKE_INSTALL_PREFIX=}"; done
true
EOF
printf '#!/usr/bin/env bash\nexec "$@"\n' >"$work/bin/emcmake"
cp "$work/bin/emcmake" "$work/bin/emconfigure"
cp "$work/bin/emcmake" "$work/bin/emmake"
printf '#!/usr/bin/env bash\n' >"$work/bin/make"
chmod +x "$work/bin"/*
export STUBS=$work PATH=$work/bin:$PATH

# offer NAME VERSION...: what the source list offers for NAME.
offer() {
  local name=$1
  shift
  echo "$@" >"$work/offered/$name"
}
offer zlib 1:1.2.13.dfsg-1 1:1.2.13.dfsg-1+deb12u1
offer freetype 2.12.1+dfsg-5+deb12u4
offer sqlite3 3.40.1-2+deb12u1
offer pugixml 1.13-0.2
offer libpng1.6 1.6.39-2
offer libjpeg-turbo 1:2.1.5-2
offer libsdl2 2.26.5+dfsg-1
offer libsdl2-mixer 2.6.2+dfsg-2
all_built="freetype libjpeg-turbo libpng1.6 libsdl2 libsdl2-mixer pugixml sqlite3 zlib"

# run: scripts/web-libs.sh once; its messages in $work/messages, its calls in $work/calls.
run() {
  rm -f "$work/calls"
  touch "$work/calls"
  if ! "$work/repo/scripts/web-libs.sh" >"$work/output" 2>"$work/messages"; then
    echo "web-libs.sh failed:"
    cat "$work/messages"
    return 1
  fi
}
# The libraries built, by name, in the order of their names.
built() { sed -n 's/^web-libs: building \([^ ]*\) .*/\1/p' "$work/messages" | sort | tr '\n' ' ' | sed 's/ $//'; }
built_is() { [ "$(built)" = "$1" ] || { echo "built: '$(built)', wanted: '$1'"; return 1; }; }
full_configure_lines() { grep -c 'configuring in full' "$work/messages"; }
# The configure call of library $1.
configure_of() { grep -E -- "-S $XDG_CACHE_HOME/zorvanta/web/sources\.[^/ ]+/$1/$1-source " "$work/calls"; }
libraries() { cat "$work/repo/build/web/libraries.cmake"; }
sdl2_checks=$work/repo/scripts/web-libs/libsdl2-2.26.5+dfsg-1-emscripten-3.1.6.cmake

echo 3.1.6 >"$work/emscripten-version"
check "an empty cache builds every library" run
check "  all eight" built_is "$all_built"
check "  zlib at the newest version offered" grep -q '^web-libs: building zlib 1:1.2.13.dfsg-1+deb12u1$' "$work/messages"
check "  SDL2's recorded checks preloaded" grep -qF -- "-C $sdl2_checks " <(configure_of libsdl2)
check "  no full-configure line" [ "$(full_configure_lines)" = 0 ]
check "  the listing names the folders" grep -q "/zorvanta/web/zlib-1.2.13.dfsg-1+deb12u1-emscripten-3.1.6-" \
  "$work/repo/build/web/libraries.cmake"
first_listing=$(libraries)

check "the same versions, emscripten and flags again" run
check "  nothing built" built_is ""
check "  nothing fetched or configured" [ ! -s "$work/calls" ]
check "  the same listing" [ "$(libraries)" = "$first_listing" ]

echo 3.1.7 >"$work/emscripten-version"
check "another emscripten" run
check "  every library built again" built_is "$all_built"
check "  into folders of that emscripten" grep -q "/zlib-1.2.13.dfsg-1+deb12u1-emscripten-3.1.7-" \
  "$work/repo/build/web/libraries.cmake"
check "  SDL2 configured without the other emscripten's checks" \
  eval '[ -n "$(configure_of libsdl2)" ] && ! grep -q -- " -C " <(configure_of libsdl2)'
check "  one line saying so" grep -qx \
  'web-libs: no recorded configure checks for libsdl2 2.26.5+dfsg-1 with emscripten 3.1.7; configuring in full' "$work/messages"
check "  and only one" [ "$(full_configure_lines)" = 1 ]

echo 3.1.6 >"$work/emscripten-version"
check "back to the first emscripten" run
check "  its builds are reused" built_is ""
check "  the first listing" [ "$(libraries)" = "$first_listing" ]

sed -i 's/-DPUGIXML_BUILD_TESTS=OFF/-DPUGIXML_BUILD_TESTS=OFF -DPUGIXML_NO_EXCEPTIONS=ON/' "$work/repo/scripts/web-libs.sh"
check "other build flags for pugixml" run
check "  pugixml alone built again" built_is "pugixml"
check "  with them" grep -q -- "-DPUGIXML_NO_EXCEPTIONS=ON" <(configure_of pugixml)

offer libsdl2 2.26.5+dfsg-1 2.26.5+dfsg-1+deb12u1
check "a new SDL2 revision offered" run
check "  SDL2 alone built again" built_is "libsdl2"
check "  at that revision" grep -qx 'source libsdl2=2.26.5+dfsg-1+deb12u1' "$work/calls"
check "  configured in full" eval '! grep -q -- " -C " <(configure_of libsdl2)'
check "  with one line saying so" grep -qx \
  'web-libs: no recorded configure checks for libsdl2 2.26.5+dfsg-1+deb12u1 with emscripten 3.1.6; configuring in full' \
  "$work/messages"

offer zlib 1:1.2.13.dfsg-1 1:1.2.13.dfsg-1+deb12u1 1:1.2.13.dfsg-1+deb12u2
echo zlib=1:1.2.13.dfsg-1+deb12u2 >"$work/unfetchable"
check "a newest zlib listed that the mirror does not hold yet" run
check "  the next older one's build is taken" built_is ""
check "  with a line naming the version and the error" grep -qx \
  'web-libs: the sources of zlib 1:1.2.13.dfsg-1+deb12u2 cannot be fetched: E: Failed to fetch http://mirror.example/debian/pool/zlib=1:1.2.13.dfsg-1+deb12u2.dsc  404  Not Found' \
  "$work/messages"
check "  the listing keeps zlib's folder" grep -q "/zlib-1.2.13.dfsg-1+deb12u1-emscripten-3.1.6-" \
  "$work/repo/build/web/libraries.cmake"

offer sqlite3 3.40.1-2+deb12u2
echo sqlite3=3.40.1-2+deb12u2 >"$work/unfetchable"
check "a library whose only version cannot be fetched fails the run" eval '! run >/dev/null'

# Two runs side by side on an empty cache (two clones of one user): one builds, the other waits
# and reuses its builds.
rm -f "$work/unfetchable"
offer sqlite3 3.40.1-2+deb12u1
export XDG_CACHE_HOME=$work/side-by-side
"$work/repo/scripts/web-libs.sh" >/dev/null 2>"$work/first" &
"$work/repo/scripts/web-libs.sh" >/dev/null 2>"$work/second" &
side_by_side_ok=0
wait %1 || side_by_side_ok=1
wait %2 || side_by_side_ok=1
check "two runs side by side both succeed" [ "$side_by_side_ok" = 0 ]
check "  each library built once" [ "$(cat "$work/first" "$work/second" | grep -c '^web-libs: building ')" = 8 ]
check "  no sources left behind" [ -z "$(find "$XDG_CACHE_HOME/zorvanta/web" -maxdepth 1 -name 'sources.*')" ]

[ "$failures" -eq 0 ] || { echo "$failures failed"; exit 1; }
