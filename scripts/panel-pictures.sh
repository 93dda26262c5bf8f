#!/usr/bin/env bash
# Paints the front panel under Wine into PNG files:
#   panel-original.png, panel-vintage.png, panel-silver.png (default values)
#   panel-bypass.png (ORIGINAL, Bypass on)
#   panel-200.png (ORIGINAL at 200 %, as on a HiDPI screen: 1800 x 1000)
# Usage: scripts/panel-pictures.sh WINDOWS_BUILD_DIR OUT_DIR
set -euo pipefail
source "$(dirname "$0")/wine-tool.sh" tools/panel-snapshot/panel-snapshot.exe panel-snapshot "$@"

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
snapshot panel-200.png --appearance 0 --scale 2
