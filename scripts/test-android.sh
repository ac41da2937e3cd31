#!/usr/bin/env bash
# Builds the engine, the game and the headless test suite for arm64 with Debian's cross compiler
# and runs the suite under qemu-aarch64. Tests that start a Java VM or draw through SDL's video are
# not built there (no arm64 VM, no SDL backend in that tree); CTest labels them "jvm" and "display".
# The arm64 tree takes its asset root from the native debug tree, which is brought up to date first.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
cmake --preset debug >/dev/null
cmake --build --preset debug --target zorvanta_assets -j "$jobs" >/dev/null
cmake --preset arm64 >/dev/null
cmake --build --preset arm64 -j "$jobs"
ctest --preset arm64 -j "$jobs" "$@"
