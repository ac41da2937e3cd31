#!/usr/bin/env bash
# Measures the desktop program against Debian's gweled (see compare_gweled.py): installs gweled
# and the X tools the comparison drives, makes the release build if it is missing, and prints the
# table. ROUNDS=N sets the number of rounds (default 5).
set -euo pipefail
cd "$(dirname "$0")/../.."

missing=()
for package in gweled xvfb xdotool x11-utils x11-apps python3; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if ((${#missing[@]})); then
  sudo=()
  [[ $(id -u) -eq 0 ]] || sudo=(sudo)
  "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends "${missing[@]}"
fi
if [[ ! -x build/bin/zorvanta ]]; then
  cmake --preset release >/dev/null
  cmake --build --preset release -j "$(($(nproc) < 6 ? $(nproc) : 6))" --target zorvanta
fi
exec python3 bench/peer/compare_gweled.py --rounds "${ROUNDS:-5}" "$@"
