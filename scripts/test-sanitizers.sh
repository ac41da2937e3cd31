#!/usr/bin/env bash
# The sanitizer suite: builds the whole tree with clang under the address and undefined-behaviour
# sanitizers (the asan preset, fuzz targets included), runs every test on it with leak checking,
# then runs each fuzz target briefly on its seeds and regression inputs.
# ZORVANTA_FUZZ_SMOKE_SECONDS sets the seconds of fuzzing a target (default 10).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh play tests sanitizers
jobs=$(nproc)
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs" "$@"
jobs_fuzz=$jobs
[ "$jobs_fuzz" -gt 8 ] && jobs_fuzz=8
fuzz/run --no-build --seconds "${ZORVANTA_FUZZ_SMOKE_SECONDS:-10}" --jobs "$jobs_fuzz"
