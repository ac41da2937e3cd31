#!/usr/bin/env bash
# Peak memory of the release desktop program on a first start against a hostile promotion server:
# 10,000 records, the pictures of the first 32 each 4096 x 4096. Needs the release build
# (cmake --preset release && cmake --build --preset release) and /usr/bin/time.
set -euo pipefail
bin=$(cd "$(dirname "$0")/../.." && pwd)/build/bin
work=$(mktemp -d)
trap 'kill "${server:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
"$bin/promo-hostile-content" "$work/content"
"$bin/promo-server" --list "$work/content/list.json" --images "$work/content/images" > "$work/port" &
server=$!
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.05; done
mkdir "$work/data"
/usr/bin/time -v "$bin/zorvanta" --offscreen --frames "${1:-900}" --data-dir "$work/data" \
  --promo-url "http://127.0.0.1:$(head -1 "$work/port")" > /dev/null 2> "$work/time"
grep -E 'Maximum resident|Elapsed' "$work/time"
echo "pictures stored: $(ls "$work/data" | grep -c '\.png$' || true)"
