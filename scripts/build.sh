#!/usr/bin/env bash
# Configures and builds both trees: build/native (Linux) and build/windows
# (mingw-w64). The Windows build runs one of its own programs under Wine (it
# writes the bundle's moduleinfo.json from the built DLL), so Wine is started
# around it. SUNDRAX_TESTS=OFF leaves the tests out of both trees.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs="$(nproc)"
tests="${SUNDRAX_TESTS:-ON}"
cmake -S . -B build/native -DCMAKE_BUILD_TYPE=Release -DSUNDRAX_TESTS="$tests" >/dev/null
cmake --build build/native -j "$jobs"

cmake -S . -B build/windows -DCMAKE_BUILD_TYPE=Release -DSUNDRAX_TESTS="$tests" \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" >/dev/null
source scripts/wine-env.sh build/windows
wine_start
trap wine_stop EXIT
cmake --build build/windows -j "$jobs"
wine_stop
trap - EXIT
