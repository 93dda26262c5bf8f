#!/usr/bin/env bash
# Builds both trees and packs each bundle, with the factory preset files that
# its build wrote (presets/VENDOR/PLUGIN/), into dist/ for release:
#   dist/Sundrax-<version>-windows-x64.zip, dist/Sundrax-<version>-linux-x64.zip
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
version="$(sed -n 's/^project(Sundrax VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
# The preset files hold no platform's data: both builds must have written the same bytes.
if ! diff -r build/native/presets build/windows/presets >/dev/null; then
  echo "dist: the two builds wrote different preset files" >&2
  exit 1
fi
mkdir -p dist
for tree in windows:windows-x64 native:linux-x64; do
  dir="${tree%%:*}"
  name="Sundrax-$version-${tree##*:}.zip"
  rm -f "dist/$name"
  (cd "build/$dir" && cmake -E tar cf "../../dist/$name" --format=zip Sundrax.vst3 presets)
  echo "dist/$name"
done
