#!/usr/bin/env bash
# dist-deb.sh NATIVE_BUILD_DIR OUT_DIR
# Packs the Linux build into OUT_DIR/sundrax_<version>_amd64.deb: the VST 3
# bundle in /usr/lib/vst3, the LV2 bundle in /usr/lib/lv2 when the build has
# one, the factory presets in /usr/share/vst3/presets, sundrax-render in
# /usr/bin with its manual page, and the copyright file and changelog Debian
# policy asks for. Depends comes from dpkg-shlibdeps.
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 NATIVE_BUILD_DIR OUT_DIR" >&2; exit 2; }
root_dir="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "$1" && pwd)"
mkdir -p "$2"
out="$(cd "$2" && pwd)"
source "$root_dir/scripts/dist-common.sh"
version="$(dist_version)"
DIST_EPOCH="$(dist_epoch)"
packaging="$root_dir/packaging/debian"

changelog_version="$(dpkg-parsechangelog -l "$packaging/changelog" -S Version)"
if [ "$changelog_version" != "$version" ]; then
  echo "dist-deb: packaging/debian/changelog starts at $changelog_version, the project is $version" >&2
  exit 1
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
dist_stage_linux "$build" "$work/stage"
pkg="$work/sundrax"
mkdir -p "$pkg/DEBIAN" "$pkg/usr/bin" "$pkg/usr/lib/vst3" "$pkg/usr/share/vst3/presets" \
  "$pkg/usr/share/man/man1" "$pkg/usr/share/doc/sundrax"
mv "$work/stage/Sundrax.vst3" "$pkg/usr/lib/vst3/"
formats="the VST 3 plug-in"
if [ -d "$work/stage/Sundrax.lv2" ]; then
  mkdir -p "$pkg/usr/lib/lv2"
  mv "$work/stage/Sundrax.lv2" "$pkg/usr/lib/lv2/"
  formats="the VST 3 and LV2 plug-ins"
fi
mv "$work/stage/presets/Sundrax DSP" "$pkg/usr/share/vst3/presets/"
mv "$work/stage/sundrax-render" "$pkg/usr/bin/"

# The manual page carries the version and the month of the release.
month="$(date -u -d "$(dpkg-parsechangelog -l "$packaging/changelog" -S Date)" '+%B %Y')"
sed -e "s/@VERSION@/$version/" -e "s/@DATE@/$month/" "$packaging/sundrax-render.1" \
  | gzip -9n >"$pkg/usr/share/man/man1/sundrax-render.1.gz"
cp "$packaging/copyright" "$pkg/usr/share/doc/sundrax/copyright"
gzip -9n <"$packaging/changelog" >"$pkg/usr/share/doc/sundrax/changelog.gz"

# Depends: the libraries the binaries link, as dpkg-shlibdeps finds them.
mkdir -p "$work/shlibs/debian"
printf 'Source: sundrax\n\nPackage: sundrax\nArchitecture: amd64\n' >"$work/shlibs/debian/control"
mapfile -t binaries < <(cd "$pkg" && find usr -type f \( -name '*.so' -o -path 'usr/bin/*' \) | LC_ALL=C sort)
depends="$(cd "$work/shlibs" && dpkg-shlibdeps -O "${binaries[@]/#/$pkg/}" 2>/dev/null \
  | sed -n 's/^shlibs:Depends=//p')"
[ -n "$depends" ] || { echo "dist-deb: dpkg-shlibdeps found no dependencies" >&2; exit 1; }

# Installed-Size in KiB: each file rounded up, each folder one.
installed_size="$(cd "$pkg" && find usr -printf '%y %s\n' \
  | awk '$1 == "f" { kib += int(($2 + 1023) / 1024) } $1 != "f" { kib += 1 } END { print kib }')"
sed -e "s/@VERSION@/$version/" -e "s/@INSTALLED_SIZE@/$installed_size/" -e "s/@DEPENDS@/$depends/" \
  -e "s/@FORMATS@/$formats/" "$packaging/control.in" >"$pkg/DEBIAN/control"
(cd "$pkg" && find usr -type f | LC_ALL=C sort | xargs -d '\n' md5sum) >"$pkg/DEBIAN/md5sums"
DIST_EXECUTABLES="usr/bin/sundrax-render" dist_normalize "$pkg" "$DIST_EPOCH"

deb="$out/sundrax_${version}_amd64.deb"
SOURCE_DATE_EPOCH="$DIST_EPOCH" dpkg-deb --root-owner-group -Zxz -z9 --threads-max=1 --build "$pkg" "$deb" >/dev/null
echo "$deb"
