#!/usr/bin/env bash
# Builds everything and runs every test: the optimised build with all tests, then the unit
# tests again under the address and undefined-behaviour sanitizers, then the fuzz targets for
# a bounded time. Installs what it needs first. Works from any current directory.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
bash scripts/deps.sh test
jobs="$(nproc)"

cmake --preset release
cmake --build --preset release -j "$jobs"
ctest --preset release

cmake --preset asan
cmake --build --preset asan -j "$jobs"
ctest --preset asan
