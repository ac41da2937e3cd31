#!/usr/bin/env bash
# check-android-resources.sh [APP_DIR]: compiles the Android app's resources with aapt2 and links
# them with its manifest against the platform's framework resources (Debian's
# android-framework-res, API 29), as the Android build does. A misspelt attribute, a reference to a
# missing resource or a malformed resource file makes it fail. APP_DIR defaults to android/app.
set -euo pipefail
app=${1:-$(cd "$(dirname "$0")/.." && pwd)/android/app}
framework=${ZORVANTA_FRAMEWORK_RES:-/usr/share/android-framework-res/framework-res.apk}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

namespace=$(sed -n "s/^ *namespace *'\([A-Za-z0-9_.]*\)'.*/\1/p" "$app/build.gradle")
if [ -z "$namespace" ]; then
  echo "check-android-resources: no namespace in $app/build.gradle" >&2
  exit 1
fi
# The Android build gives the manifest its package from the module's namespace; so does this check.
sed "s|<manifest |<manifest package=\"$namespace\" |" "$app/src/main/AndroidManifest.xml" >"$work/AndroidManifest.xml"
aapt2 compile --dir "$app/src/main/res" -o "$work/resources.zip"
aapt2 link -I "$framework" --manifest "$work/AndroidManifest.xml" -o "$work/app.apk" "$work/resources.zip"
echo "check-android-resources: $app links against $(basename "$framework")"
