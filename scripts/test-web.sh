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
# node_modules is installed again whenever the lock file is not the one of the last install (by
# its content: npm itself rewrites node_modules/.package-lock.json, so times tell nothing).
lock=$(sha256sum package-lock.json | cut -d' ' -f1)
if [ "$(cat node_modules/.installed-lock 2>/dev/null)" != "$lock" ]; then
  npm ci --no-audit --no-fund --loglevel=error
  echo "$lock" >node_modules/.installed-lock
fi
node --test --test-reporter=spec game.test.js page.test.js offline.test.js sound.test.js links.test.js
