#!/usr/bin/env bash
# jni-names-test.sh CHECK: the JNI name check on small fixtures: a library that exports exactly the
# declared natives and JNI_OnLoad passes; a misspelt export, a missing one, a stray one and a
# missing JNI_OnLoad each fail.
set -uo pipefail
check=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/src/org/example"
cat >"$work/src/org/example/Host.java" <<'JAVA'
package org.example;

public class Host {
    static native void nativePing();
    static native int nativeCount(String text);
}
JAVA

# library NAME SYMBOL...: a shared library exporting the given functions.
library() {
  local name=$1
  shift
  : >"$work/$name.c"
  for symbol in "$@"; do echo "void $symbol(void) {}" >>"$work/$name.c"; done
  cc -shared -fPIC -o "$work/lib$name.so" "$work/$name.c"
}

. "$(dirname "$0")/expect-outcome.sh"
# expect WANTED NAME WHAT: the check on library NAME and the fixture's Java source.
expect() { expect_outcome "$1" "$3" "$check" "$work/lib$2.so" "$work/src" "$work/src/org/example/Host.java"; }

library matching JNI_OnLoad Java_org_example_Host_nativePing Java_org_example_Host_nativeCount
expect pass matching "every native exported"
library misspelt JNI_OnLoad Java_org_example_Host_nativePing Java_org_example_Host_nativeCuont
expect fail misspelt "a misspelt export"
library missing JNI_OnLoad Java_org_example_Host_nativePing
expect fail missing "a native without its export"
library stray JNI_OnLoad Java_org_example_Host_nativePing Java_org_example_Host_nativeCount Java_org_example_Host_nativeGone
expect fail stray "an export that no native declares"
library noload Java_org_example_Host_nativePing Java_org_example_Host_nativeCount
expect fail noload "no JNI_OnLoad"

[ "$failures" -eq 0 ]
