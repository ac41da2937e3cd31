#!/usr/bin/env bash
# play-arguments-test.sh PLAY: ./play's arguments, each answered before anything is installed or
# built: --help prints the usage (with or without a display); without a display, what the
# screenshot run cannot take is refused in one line with exit code 2, and so is --web with more.
set -uo pipefail
play=$1
failures=0
# expect CODE FIRST_LINE LINES [ENV...] -- ARGUMENTS...: the exit code, the first line and the
# number of lines of what ./play printed (stdout and stderr).
expect() {
  local code=$1 first=$2 lines=$3 environment=()
  shift 3
  while [ "$1" != -- ]; do environment+=("$1"); shift; done
  shift
  local output status=0
  output=$(env -u DISPLAY -u WAYLAND_DISPLAY "${environment[@]}" "$play" "$@" 2>&1) || status=$?
  if [ "$status" = "$code" ] && [ "$(head -n1 <<<"$output")" = "$first" ] &&
    { [ "$lines" = any ] || [ "$(wc -l <<<"$output")" = "$lines" ]; }; then
    echo "ok: ./play $*"
  else
    printf 'FAILED: ./play %s: exit %s, wanted %s, %s lines, wanted %s; output:\n%s\n' "$*" "$status" "$code" \
      "$(wc -l <<<"$output")" "$lines" "$output"
    failures=$((failures + 1))
  fi
}
usage='usage: ./play [GAME OPTIONS]   the game in a window (offscreen screenshots when there is no display)'
refused() { echo "./play: without a display the screenshot run takes only --assets and --promo-url, not '$1' (./play --help)"; }

expect 0 "$usage" any -- --help
expect 0 "$usage" any -- -h
expect 0 "$usage" any DISPLAY=:99 -- --start-screen grid --help
expect 2 "$(refused --start-screen)" 1 -- --start-screen grid
expect 2 "$(refused --frames)" 1 -- --assets /tmp --frames 10
expect 2 "$(refused --screenshot=x.png)" 1 -- --screenshot=x.png
expect 2 "$(refused extra)" 1 -- --promo-url http://127.0.0.1:1 extra
expect 2 "./play: --assets needs a value" 1 -- --assets
expect 2 "./play: --web takes no other arguments" 1 -- --web --frames 10

[ "$failures" -eq 0 ] || { echo "$failures failed"; exit 1; }
