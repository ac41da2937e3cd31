#!/usr/bin/env bash
# Builds the browser version into build/web/site (index.html; its script, WebAssembly and asset
# package, named by their content's hash; the web app manifest and the service worker), packaging
# the asset root $1 that a build for this machine generated. Emscripten's own output is in
# build/web/out.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -d "${1:-}" ] || { echo "usage: $0 ASSET_DIR (a generated asset root, e.g. build/release/assets)" >&2; exit 2; }
assets=$(realpath "$1")
jobs=$(nproc)
((jobs > 6)) && jobs=6
scripts/web-libs.sh >/dev/null
cmake --preset web -DZORVANTA_ASSET_DIR="$assets" >/dev/null
cmake --build --preset web -j "$jobs" >build/web/build.log 2>&1 || { tail -n 40 build/web/build.log >&2; exit 1; }
echo build/web/site
