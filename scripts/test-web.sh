#!/usr/bin/env bash
# The browser version's tests: builds the page (with the debug tree's generated assets, beside
# the debug tree's promo-server) and plays it in Debian's headless chromium under node --test.
# Run by ./test after the debug build; the first run also builds the browser's libraries.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS
scripts/web-build.sh build/debug/assets >/dev/null
echo "web: page built in $((SECONDS - started)) s (build/web/site)"
cd tests/web
# node_modules is refreshed whenever the lock file changed since the last install.
if [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --no-audit --no-fund --loglevel=error
fi
node --test --test-reporter=spec game.test.js page.test.js offline.test.js sound.test.js
