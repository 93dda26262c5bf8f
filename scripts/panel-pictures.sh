#!/usr/bin/env bash
# Paints the front panel under Wine into PNG files:
#   panel-original.png, panel-vintage.png, panel-silver.png (default values)
#   panel-bypass.png (ORIGINAL, Bypass on)
# Usage: scripts/panel-pictures.sh WINDOWS_BUILD_DIR OUT_DIR
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 WINDOWS_BUILD_DIR OUT_DIR" >&2
  exit 2
fi
build_dir="$1"
out_dir="$2"
exe="$build_dir/tools/panel-snapshot/panel-snapshot.exe"
if [ ! -f "$exe" ]; then
  echo "$exe not found: build the target panel-snapshot first" >&2
  exit 1
fi
mkdir -p "$out_dir"
out_dir="$(cd "$out_dir" && pwd)"

here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=wine-env.sh
source "$here/wine-env.sh" "$build_dir"
wine_start
trap wine_stop EXIT

snapshot() {
  local out="$1"
  shift
  wine "$exe" "$@" "$(winepath -w "$out_dir/$out")"
  echo "wrote $out_dir/$out"
}

snapshot panel-original.png --appearance 0
snapshot panel-vintage.png --appearance 1
snapshot panel-silver.png --appearance 2
snapshot panel-bypass.png --appearance 0 --set bypass=1
