#!/usr/bin/env bash
# Measures the desktop program against Debian's gweled (see compare_gweled.py): installs what is
# missing of the bench package group (gweled and the X tools the comparison drives), makes the
# release build of the game and promo-server if they are missing, and prints the table with the
# date and the command. Arguments go on to compare_gweled.py (--rounds N, default 5; --cores LIST:
# the cores every run is pinned to, default 1,2,3).
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/install-deps.sh play bench
if [[ ! -x build/bin/zorvanta || ! -x build/bin/promo-server ]]; then
  cmake --preset release >/dev/null
  cmake --build --preset release -j "$(($(nproc) < 6 ? $(nproc) : 6))" --target zorvanta promo-server
fi
exec python3 bench/peer/compare_gweled.py "$@"
