#!/usr/bin/env bash
# Paints the Linux editor's front panel (the Cairo painter of the native
# build) into PNG files:
#   panel-linux-original.png, panel-linux-vintage.png, panel-linux-silver.png
#   panel-linux-200.png (ORIGINAL at 200 %, as on a HiDPI screen: 1800 x 1000)
# Usage: scripts/panel-pictures-linux.sh NATIVE_BUILD_DIR OUT_DIR
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $(basename "$0") NATIVE_BUILD_DIR OUT_DIR" >&2
  exit 2
fi
exe="$1/tools/panel-snapshot/panel-snapshot"
if [ ! -x "$exe" ]; then
  echo "$exe not found: build the target panel-snapshot first" >&2
  exit 1
fi
mkdir -p "$2"
appearance=0
for look in original vintage silver; do
  "$exe" --appearance "$appearance" "$2/panel-linux-$look.png"
  echo "wrote $2/panel-linux-$look.png"
  appearance=$((appearance + 1))
done
"$exe" --appearance 0 --scale 2 "$2/panel-linux-200.png"
echo "wrote $2/panel-linux-200.png"
