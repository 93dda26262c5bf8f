#!/usr/bin/env bash
# Builds both trees and writes the release artefacts into dist/:
#   Sundrax-<version>-windows-x64.zip      the bundle and the presets folder
#   Sundrax-<version>-linux-x64.zip        the same for Linux (and Sundrax.lv2
#                                          when the build has it)
#   Sundrax-<version>-windows-x64-setup.exe  the Windows installer (NSIS)
#   sundrax_<version>_amd64.deb            the Debian package
# Two builds of one commit give byte-identical files: every time in them is
# SOURCE_DATE_EPOCH (the commit's time unless set), names are sorted, modes
# fixed, binaries stripped.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
source scripts/dist-common.sh
version="$(dist_version)"
DIST_EPOCH="$(dist_epoch)"
export SOURCE_DATE_EPOCH="$DIST_EPOCH"
# The preset files hold no platform's data: both builds must have written the same bytes.
if ! diff -r build/native/presets build/windows/presets >/dev/null; then
  echo "dist: the two builds wrote different preset files" >&2
  exit 1
fi
mkdir -p dist
dist="$PWD/dist"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/windows"
cp -R build/windows/Sundrax.vst3 build/windows/presets "$work/windows/"
dist_normalize "$work/windows" "$DIST_EPOCH"
dist_zip "$dist/Sundrax-$version-windows-x64.zip" "$work/windows" Sundrax.vst3 presets

dist_stage_linux build/native "$work/linux"
rm "$work/linux/sundrax-render"
dist_normalize "$work/linux" "$DIST_EPOCH"
linux_entries=(Sundrax.vst3 presets)
[ -d "$work/linux/Sundrax.lv2" ] && linux_entries+=(Sundrax.lv2)
dist_zip "$dist/Sundrax-$version-linux-x64.zip" "$work/linux" "${linux_entries[@]}"

bash scripts/dist-installer.sh build/windows "$dist" >/dev/null
bash scripts/dist-deb.sh build/native "$dist" >/dev/null

(cd "$dist" && for f in "Sundrax-$version-windows-x64.zip" "Sundrax-$version-linux-x64.zip" \
    "Sundrax-$version-windows-x64-setup.exe" "sundrax_${version}_amd64.deb"; do
  printf '%s  %9d bytes  dist/%s\n' "$(sha256sum "$f" | cut -c1-64)" "$(stat -c %s "$f")" "$f"
done)
