#!/usr/bin/env bash
# check-jni-names.sh LIBRARY CLASSPATH JAVA_SOURCE...: the native methods that the Java sources
# declare (the JNI names javac -h gives them) and the JNI functions that LIBRARY exports (nm -D)
# must be the same names, and LIBRARY must export JNI_OnLoad, through which the app's Java VM
# reaches the engine. Prints what is missing on either side and fails then.
set -euo pipefail
if [ $# -lt 3 ]; then
  echo "usage: check-jni-names.sh LIBRARY CLASSPATH JAVA_SOURCE..." >&2
  exit 2
fi
library=$1
classpath=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

javac -h "$work/headers" -d "$work/classes" -cp "$classpath" "$@"
# javac writes a header only for a class with native methods, so there may be none.
mkdir -p "$work/headers"
find "$work/headers" -name '*.h' -exec sed -n 's/^JNIEXPORT .* JNICALL \(Java_[A-Za-z0-9_]*\)$/\1/p' {} + |
  sort -u >"$work/declared"
nm -D --defined-only "$library" | awk '{print $NF}' | sort -u >"$work/symbols"
grep '^Java_' "$work/symbols" >"$work/exported" || true

status=0
while read -r name; do
  echo "check-jni-names: declared in Java but not exported: $name"
  status=1
done < <(comm -23 "$work/declared" "$work/exported")
while read -r name; do
  echo "check-jni-names: exported but declared by no Java native method: $name"
  status=1
done < <(comm -13 "$work/declared" "$work/exported")
if ! grep -qx JNI_OnLoad "$work/symbols"; then
  echo "check-jni-names: $library does not export JNI_OnLoad"
  status=1
fi
echo "check-jni-names: $(wc -l <"$work/declared") native methods declared, $(wc -l <"$work/exported") JNI functions exported"
exit $status
