#!/usr/bin/env bash
# deb_test.sh NATIVE_BUILD_DIR
# The Debian package packed from this build, installed and removed for real
# with dpkg in a throw-away root (its package database a copy of this
# machine's, so that Depends is checked against what is installed here):
# the files land where hosts look, the installed sundrax-render finds the
# installed bundle and reads the installed presets, the manual page formats
# without warnings and names every option --help names, and removal leaves
# nothing behind. Exit 77 (skipped) when not run as root.
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 NATIVE_BUILD_DIR" >&2; exit 2; }
root_dir="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "$1" && pwd)"
source "$root_dir/scripts/dist-common.sh"
version="$(dist_version)"
if [ "$(id -u)" -ne 0 ]; then
  echo "deb test: dpkg installs only as root; skipped"
  exit 77
fi
source "$root_dir/tests/dist/check.sh"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
deb="$(bash "$root_dir/scripts/dist-deb.sh" "$build" "$work/out")"

# What the package holds: every file, nothing else.
expected="$work/expected"
{
  echo "/usr/bin/sundrax-render"
  (cd "$build" && find Sundrax.vst3 -type f) | sed 's|^|/usr/lib/vst3/|'
  if [ -d "$build/Sundrax.lv2" ]; then
    (cd "$build" && find Sundrax.lv2 -type f) | sed 's|^|/usr/lib/lv2/|'
  fi
  (cd "$build/presets" && find . -type f) | sed 's|^\./|/usr/share/vst3/presets/|'
  echo "/usr/share/doc/sundrax/changelog.gz"
  echo "/usr/share/doc/sundrax/copyright"
  echo "/usr/share/man/man1/sundrax-render.1.gz"
} | LC_ALL=C sort >"$expected"

# The root's package database: the packages the Depends line names, as
# this machine has them installed.
root="$work/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/available" "$root/var/lib/dpkg/status"
for name in $(dpkg-deb -f "$deb" Depends | tr ',|' '\n\n' | sed 's/(.*//; s/ //g' | sort -u); do
  if dpkg-query -s "$name" >"$work/stanza" 2>/dev/null; then
    cat "$work/stanza" >>"$root/var/lib/dpkg/status"
    echo >>"$root/var/lib/dpkg/status"
    touch "$root/var/lib/dpkg/info/$name.list" "$root/var/lib/dpkg/info/$name:amd64.list"
  fi
done
dpkg_root() { timeout 120 dpkg --root="$root" --log=/dev/null "$@"; }

check "dpkg installs the package" dpkg_root -i "$deb"
check "it is installed" bash -c "dpkg --root='$root' -s sundrax | grep -qx 'Status: install ok installed'"
(cd "$root" && find usr -type f | sed 's|^|/|' | LC_ALL=C sort) >"$work/installed"
check "the installed files are exactly the build's" diff "$expected" "$work/installed"
echo "installed tree:"
dpkg --root="$root" -L sundrax | LC_ALL=C sort | sed 's/^/  /'

render="$root/usr/bin/sundrax-render"
check "the installed sundrax-render lists the parameters from the installed bundle" \
  bash -c "timeout 60 '$render' --list-params >'$work/params' && grep -q '^0   Threshold ' '$work/params'"
check "it tells the package's version" bash -c "[ \"\$(timeout 60 '$render' --version)\" = 'sundrax-render $version' ]"
check "it reads an installed factory preset" bash -c "timeout 60 '$render' \
  --load-preset '$root/usr/share/vst3/presets/Sundrax DSP/Sundrax/DEEP.vstpreset' --list-params \
  | grep -q '^3   Divide 4     %      20.0 %       80.0 %'"
check "it renders from the installed tree" bash -c "timeout 60 '$render' --preset octave '$work/demo.wav' && [ -s '$work/demo.wav' ]"

man_page="$root/usr/share/man/man1/sundrax-render.1.gz"
if command -v man >/dev/null; then
  check "the manual page formats without warnings" \
    bash -c "[ -z \"\$(MANWIDTH=80 man --warnings -l '$man_page' 2>&1 >/dev/null)\" ]"
fi
options() { grep -o -- '--[a-z][a-z-]*' | LC_ALL=C sort -u; }
timeout 60 "$render" --help | options >"$work/help-options"
zcat "$man_page" | sed 's/\\-/-/g' | options >"$work/man-options"
check "the manual page names every option of --help" diff "$work/help-options" "$work/man-options"

check "dpkg removes the package" dpkg_root -P sundrax
check "removal leaves no file" bash -c "[ -z \"\$(cd '$root' && find usr -type f 2>/dev/null)\" ]"
check "and no folder of ours" bash -c "[ ! -e '$root/usr/lib/vst3' ] && [ ! -e '$root/usr/share/vst3' ] && [ ! -e '$root/usr/share/doc/sundrax' ]"

echo "package: $(stat -c %s "$deb") bytes"
checks_passed deb
