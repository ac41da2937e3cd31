# Sourced by scripts/web-libs.sh: which source versions to build and where each build is kept.
#   debian_source_list ETC_APT     deb-src lines for the Debian 12 suites that ETC_APT's sources name
#   versions_newest_first          the Versions of an `apt-cache showsrc` answer on stdin, newest first
#   library_folder NAME VERSION EMSCRIPTEN FLAGS   the cache folder's name for one library build

# The release, its updates and its security suite, from deb822 files and sources.list alike; other
# archives (and backports, whose newer upstream versions the builds were not made for) are left out.
debian_source_list() {
  local etc=$1 deb822=() one_line=() file
  for file in "$etc"/sources.list.d/*.sources; do [ -f "$file" ] && deb822+=("$file"); done
  for file in "$etc"/sources.list "$etc"/sources.list.d/*.list; do [ -f "$file" ] && one_line+=("$file"); done
  {
    [ ${#deb822[@]} -eq 0 ] || awk '
      function flush() {
        if (uris != "" && suites != "")
          print uris "|" suites "|" components
        uris = suites = components = ""
      }
      FNR == 1 || /^[ \t]*$/ { flush() }
      /^URIs:/ { sub(/^URIs:[ \t]*/, ""); uris = $0 }
      /^Suites:/ { sub(/^Suites:[ \t]*/, ""); suites = $0 }
      /^Components:/ { sub(/^Components:[ \t]*/, ""); components = $0 }
      END { flush() }
    ' "${deb822[@]}"
    [ ${#one_line[@]} -eq 0 ] || sed -n 's/^deb[ \t]\+\(\[[^]]*\][ \t]\+\)\?\([^ \t]\+\)[ \t]\+\([^ \t]\+\)[ \t]*\(.*\)$/\2|\3|\4/p' "${one_line[@]}"
  } | while IFS='|' read -r uris suites components; do
    for uri in $uris; do
      [[ $uri =~ /debian(-security)?/?$ ]] || continue
      for suite in $suites; do
        [[ $suite =~ ^bookworm(-updates|-security)?$ ]] || continue
        echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $uri $suite ${components:-main}"
      done
    done
  done | awk '!seen[$0]++'
}

# In Debian's ordering of versions (epochs, ~ before anything), not the text's.
versions_newest_first() {
  local sorted=() version i
  while read -r version; do
    for ((i = 0; i < ${#sorted[@]}; i++)); do
      [ "$version" != "${sorted[i]}" ] || continue 2
      dpkg --compare-versions "$version" gt "${sorted[i]}" && break
    done
    sorted=("${sorted[@]:0:i}" "$version" "${sorted[@]:i}")
  done < <(awk '/^Version:/ {print $2}')
  [ ${#sorted[@]} -eq 0 ] || printf '%s\n' "${sorted[@]}"
}

# The source version without its epoch (its colon would split the PATH-like lists naming these
# folders), the emscripten version, and a hash of the build's flags: a change to any of them makes
# another folder, so the old build is not reused.
library_folder() {
  local name=$1 version=$2 emscripten=$3 flags=$4
  echo "$name-${version#*:}-emscripten-$emscripten-$(printf '%s' "$flags" | sha1sum | cut -c1-12)"
}
