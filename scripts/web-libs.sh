#!/usr/bin/env bash
# Builds the libraries that the browser version links, with emscripten, from Debian's own source
# packages. Each library lands in a folder of its own in the cache, named after its exact version,
# emscripten's version and a hash of its build flags
# (${XDG_CACHE_HOME:-$HOME/.cache}/zorvanta/web/NAME-VERSION-emscripten-X-HASH), and is built only
# when that folder is missing. Prints the file (build/web/libraries.cmake) that names the folders for the web build.
#
# The sources come through `apt-get source` with a source list of our own, passed to those apt
# calls alone: the machine's apt configuration stays as it is. The list names the Debian suites of
# the machine's own sources (the release, its updates and its security suite), and the newest
# version they offer is taken.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
. scripts/web-libs/versions.sh

cache=${XDG_CACHE_HOME:-$HOME/.cache}/zorvanta/web
jobs=$(nproc)
((jobs > 6)) && jobs=6
mkdir -p "$cache/logs" build/web
# One run at a time on a cache: runs from two clones side by side would share its apt state and
# its library folders. Sources are unpacked into a folder of this run's own, removed at the end.
exec 9>"$cache/.lock"
if ! flock -n 9; then
  echo "web-libs: waiting for another run on $cache to end" >&2
  flock 9
fi
sources=$(mktemp -d "$cache/sources.XXXXXX")
trap 'rm -rf "$sources"' EXIT
# emscripten's JavaScript optimiser needs Debian's node modules (acorn), which a Node.js from
# elsewhere does not look in.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# The source packages.
packages=(zlib freetype sqlite3 pugixml libpng1.6 libjpeg-turbo libsdl2 libsdl2-mixer)
emscripten=$(emcc -dumpversion)

# --- The private apt state ----------------------------------------------------------------------
apt_dir=$cache/apt
apt_options=(
  -o "Dir::Etc::SourceList=$apt_dir/sources.list" -o Dir::Etc::SourceParts=/dev/null
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
)
# Writes the source list (Debian's main address when the machine names no Debian suite) and
# fetches its index, unless the list is unchanged and its index is of the last day.
prepare_apt() {
  local list
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  list=$(debian_source_list /etc/apt)
  [ -n "$list" ] ||
    list="deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main"
  if [ "$(cat "$apt_dir/sources.list" 2>/dev/null)" = "$list" ] &&
    [ -n "$(find "$apt_dir/lists" -maxdepth 1 -name '*_Sources*' -mtime -1)" ]; then
    return
  fi
  echo "$list" >"$apt_dir/sources.list"
  apt-get "${apt_options[@]}" -q update >"$apt_dir/update.log" 2>&1 || { cat "$apt_dir/update.log" >&2; exit 1; }
}

# The versions the source list offers for package $1, newest first.
offered() { apt-cache "${apt_options[@]}" showsrc "$1" | versions_newest_first; }

# Unpacks the sources of package $1 at version $2 into $3; false when they cannot be fetched.
fetch_source() {
  rm -rf "$3"
  mkdir -p "$3"
  (cd "$3" && apt-get "${apt_options[@]}" -q source "$1=$2" >fetch.log 2>&1)
}

# --- One build a library ------------------------------------------------------------------------
# Each takes the source folder and the install prefix; the folders of all the libraries are in
# $found (a CMake list), so that each finds those it builds on.
# A library whose configure checks were recorded for this version and this emscripten
# (scripts/web-libs/NAME-VERSION-emscripten-X.cmake) has them preloaded instead of run again;
# checks recorded for another version are not used.
recorded_checks() { echo "$root/scripts/web-libs/$1-${version_of[$1]}-emscripten-$emscripten.cmake"; }
# One line on the terminal (not in the build log) when a library has checks recorded, but not for
# this version and this emscripten.
say_when_configuring_in_full() {
  if [ ! -f "$(recorded_checks "$1")" ] && compgen -G "$root/scripts/web-libs/$1-[0-9]*.cmake" >/dev/null; then
    echo "web-libs: no recorded configure checks for $1 ${version_of[$1]} with emscripten $emscripten; configuring in full" >&2
  fi
}
cmake_build() {
  local source=$1 prefix=$2 preload=() checks
  shift 2
  checks=$(recorded_checks "$building")
  [ ! -f "$checks" ] || preload=(-C "$checks")
  emcmake cmake "${preload[@]}" -S "$source" -B "$source/web-build" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_FIND_ROOT_PATH="$found" -DBUILD_SHARED_LIBS=OFF "$@" &&
    cmake --build "$source/web-build" -j "$jobs" &&
    cmake --install "$source/web-build"
}

build_zlib() {
  (cd "$1" && CHOST= emconfigure ./configure --static --prefix="$2" && emmake make -j "$jobs" libz.a && emmake make install)
}

build_freetype() {
  cmake_build "$1" "$2" -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}

# The single-file amalgamation, made by the source tree's own rules, compiled without threads
# (the page has none) or extensions to load.
build_sqlite3() {
  (cd "$1" && ./configure --disable-tcl && make sqlite3.c) &&
    mkdir -p "$2/include" "$2/lib" &&
    emcc -O2 -c "$1/sqlite3.c" -o "$1/sqlite3.o" -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION \
      -DSQLITE_DEFAULT_MEMSTATUS=0 &&
    emar rcs "$2/lib/libsqlite3.a" "$1/sqlite3.o" &&
    cp "$1/sqlite3.h" "$1/sqlite3ext.h" "$2/include/"
}

build_pugixml() { cmake_build "$1" "$2" -DPUGIXML_BUILD_TESTS=OFF; }

build_libpng1.6() { cmake_build "$1" "$2" -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF; }

# The word sizes are given: its check runs a test program, which the browser target cannot run here.
build_libjpeg-turbo() {
  cmake_build "$1" "$2" -DENABLE_SHARED=OFF -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF \
    -DHAVE_SIZE_T=TRUE -DSIZE_T=4 -DHAVE_UNSIGNED_LONG=TRUE -DUNSIGNED_LONG=4
}

build_libsdl2() {
  cmake_build "$1" "$2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF
}

# Sound effects are MP3: dr_mp3 (bundled) plays them; every other format is left out.
build_libsdl2-mixer() {
  cmake_build "$1" "$2" -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF -DSDL2MIXER_FLAC=OFF \
    -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS= \
    -DSDL2MIXER_WAVE=ON -DSDL2MIXER_CMD=OFF -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_GME=OFF &&
    mkdir -p "$2/lib/pkgconfig" &&
    # Its build writes no pkg-config file for this target; the engine finds SDL2_mixer by one.
    cat >"$2/lib/pkgconfig/SDL2_mixer.pc" <<EOF
prefix=$2
Name: SDL2_mixer
Description: mixer library for Simple DirectMedia Layer (MP3 through dr_mp3)
Version: 2.6
Requires: sdl2
Libs: -L\${prefix}/lib -lSDL2_mixer
Cflags: -I\${prefix}/include/SDL2
EOF
}

# Every version is resolved first, and the sources of the libraries missing from the cache are
# fetched one at a time; then the missing ones build in two chains side by side, since SDL2's
# configure step keeps one core busy for minutes unless its checks are preloaded: SDL2,
# SDL2_mixer and libjpeg-turbo beside the rest, two chains of about the same length.
declare -A version_of prefix_of source_of
prepare_apt
found=
missing=" "
# The newest version offered is taken, or its build in the cache; a mirror that lists a version
# it does not hold yet (one just published) leaves the next older one, with a line saying so.
for name in "${packages[@]}"; do
  mapfile -t versions < <(offered "$name")
  [ ${#versions[@]} -gt 0 ] || { echo "web-libs: no source of $name in the source list" >&2; exit 1; }
  flags=$(declare -f "build_$name" cmake_build)
  for version in "${versions[@]}"; do
    prefix=$cache/$(library_folder "$name" "$version" "$emscripten" "$flags")
    [ -f "$prefix/.built" ] && break
    rm -rf "$prefix"
    if fetch_source "$name" "$version" "$sources/$name"; then
      source_of[$name]=$(find "$sources/$name" -mindepth 1 -maxdepth 1 -type d | head -n1)
      missing+="$name "
      break
    fi
    echo "web-libs: the sources of $name $version cannot be fetched: $(grep -m1 '^E:' "$sources/$name/fetch.log")" >&2
    [ "$version" != "${versions[-1]}" ] || { cat "$sources/$name/fetch.log" >&2; exit 1; }
  done
  version_of[$name]=$version
  prefix_of[$name]=$prefix
  found=${found:+$found;}$prefix
done

# Builds those of the libraries named that are missing, in order; false on the first failure.
build_missing() {
  local name log
  for name in "$@"; do
    [[ $missing == *" $name "* ]] || continue
    building=$name
    echo "web-libs: building $name ${version_of[$name]}" >&2
    say_when_configuring_in_full "$name"
    log=$cache/logs/$name.log
    if ! "build_$name" "${source_of[$name]}" "${prefix_of[$name]}" >"$log" 2>&1; then
      tail -n 40 "$log" >&2
      echo "web-libs: $name failed (log: $log)" >&2
      return 1
    fi
    touch "${prefix_of[$name]}/.built"
    rm -rf "$sources/$name"
  done
}
build_missing libsdl2 libsdl2-mixer libjpeg-turbo &
second_chain=$!
first_built=0
build_missing zlib freetype sqlite3 pugixml libpng1.6 || first_built=1
second_built=0
wait "$second_chain" || second_built=1
((first_built == 0 && second_built == 0)) || exit 1

# Header-only libraries come from the machine's /usr/include, each by its own folder only, so
# that no header of the machine's C library is seen by the browser's compiler.
host=$root/build/web/host
build_host() {
  rm -rf "$host"
  mkdir -p "$host/include" "$host/share/cmake" "$host/lib/pkgconfig"
  for folder in nlohmann fast_float stb CLI; do
    ln -s "/usr/include/$folder" "$host/include/$folder"
  done
  for package in nlohmann_json CLI11; do
    ln -s "/usr/share/cmake/$package" "$host/share/cmake/$package"
  done
  # stb's pictures and packing, compiled from those headers as Debian's libstb compiles them.
  printf '#define STB_IMAGE_IMPLEMENTATION\n#include <stb_image.h>\n#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb_image_write.h>\n#define STB_RECT_PACK_IMPLEMENTATION\n#include <stb_rect_pack.h>\n' \
    >"$host/stb.c"
  emcc -O2 -c "$host/stb.c" -I/usr/include/stb -o "$host/stb.o"
  emar rcs "$host/lib/libstb.a" "$host/stb.o"
  cat >"$host/lib/pkgconfig/stb.pc" <<EOF
prefix=$host
Name: stb
Description: single-file public domain libraries (the machine's headers)
Version: 0
Libs: -L\${prefix}/lib -lstb
Cflags: -I\${prefix}/include/stb
EOF
  echo "$host_stamp" >"$host/.built"
}
# Made again whenever this script changed.
host_stamp=$(sha1sum "$0" | cut -d' ' -f1)
[ "$(cat "$host/.built" 2>/dev/null)" = "$host_stamp" ] || build_host
found=$found\;$host

# Rewritten only when it changes, so that a build with the same libraries does not reconfigure.
listing=$(printf '# Written by scripts/web-libs.sh: the folders of the libraries built for the browser.\nset(ZORVANTA_WEB_LIBRARIES "%s")\n' "$found")
if [ "$(cat build/web/libraries.cmake 2>/dev/null)" != "$listing" ]; then
  echo "$listing" >build/web/libraries.cmake
fi
echo build/web/libraries.cmake
