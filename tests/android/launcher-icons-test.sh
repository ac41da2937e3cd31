#!/usr/bin/env bash
# launcher-icons-test.sh TOOL RES_DIR: the launcher icons committed in RES_DIR are the pictures the
# icon tool draws now (redraw them with: TOOL RES_DIR).
set -euo pipefail
tool=$1
res=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$tool" "$work"
status=0
for drawn in "$work"/mipmap-*/ic_launcher.png; do
  committed=$res/${drawn#"$work"/}
  if cmp -s "$drawn" "$committed"; then
    echo "ok: ${drawn#"$work"/}"
  else
    echo "FAILED: $committed differs from what $(basename "$tool") draws"
    status=1
  fi
done
exit $status
