#!/usr/bin/env bash
# Builds both trees and packs each bundle into dist/ for release:
#   dist/Sundrax-<version>-windows-x64.zip, dist/Sundrax-<version>-linux-x64.zip
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
version="$(sed -n 's/^project(Sundrax VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
mkdir -p dist
for tree in windows:windows-x64 native:linux-x64; do
  dir="${tree%%:*}"
  name="Sundrax-$version-${tree##*:}.zip"
  rm -f "dist/$name"
  (cd "build/$dir" && cmake -E tar cf "../../dist/$name" --format=zip Sundrax.vst3)
  echo "dist/$name"
done
