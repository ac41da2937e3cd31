#!/usr/bin/env bash
# resources-typos-test.sh CHECK APP_DIR: the resource check passes on a copy of the app's
# manifest and resources, and fails on copies with one typo each: a misspelt manifest attribute,
# a reference to a resource that does not exist, a malformed resource file.
set -uo pipefail
check=$1
app=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fresh_copy() {
  rm -rf "$work/app"
  mkdir -p "$work/app/src/main"
  cp "$app/build.gradle" "$work/app/"
  cp "$app/src/main/AndroidManifest.xml" "$work/app/src/main/"
  cp -r "$app/src/main/res" "$work/app/src/main/"
}

. "$(dirname "$0")/expect-outcome.sh"
expect() { expect_outcome "$1" "$2" "$check" "$work/app"; }

# Each typo must change the file, or the case would test nothing.
typo() {
  local file=$1 from=$2 to=$3
  grep -q -- "$from" "$work/app/$file" || { echo "FAILED: $file has no '$from' to misspell"; exit 1; }
  sed -i "s|$from|$to|" "$work/app/$file"
}

fresh_copy
expect pass "the unchanged copy"

fresh_copy
typo src/main/AndroidManifest.xml 'android:screenOrientation=' 'android:screenOrientaton='
expect fail "a misspelt manifest attribute"

fresh_copy
typo src/main/AndroidManifest.xml '@mipmap/ic_launcher' '@mipmap/ic_launcer'
expect fail "a manifest reference to a missing icon"

fresh_copy
typo src/main/AndroidManifest.xml '@string/app_name' '@string/app_nmae'
expect fail "a manifest reference to a missing string"

fresh_copy
typo src/main/res/values/strings.xml '</string>' '</strng>'
expect fail "a malformed string resource"

[ "$failures" -eq 0 ]
