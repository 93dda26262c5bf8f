#!/usr/bin/env bash
# Compares the Linux panel with the Windows panel as Wine paints it, in each
# appearance with the default values: prints the per-pixel differences by
# region and writes OUT_DIR/panel-wine-LOOK.png (the Wine picture) and
# OUT_DIR/panel-compare-LOOK.png (Wine, Linux and their difference, stacked).
# Fails if the Linux panel's surface is not the generator's, exactly.
# Usage: scripts/compare-panels.sh NATIVE_BUILD_DIR WINDOWS_BUILD_DIR OUT_DIR
set -euo pipefail
if [ $# -ne 3 ]; then
  echo "usage: $(basename "$0") NATIVE_BUILD_DIR WINDOWS_BUILD_DIR OUT_DIR" >&2
  exit 2
fi
native_dir="$1"
compare="$native_dir/tools/panel-compare/panel-compare"
if [ ! -x "$compare" ]; then
  echo "$compare not found: build the target panel-compare first" >&2
  exit 1
fi
source "$(dirname "$0")/wine-tool.sh" tools/panel-snapshot/panel-snapshot.exe panel-snapshot "$2" "$3"

status=0
appearance=0
for look in original vintage silver; do
  wine "$exe" --appearance "$appearance" "$(winepath -w "$out_dir/panel-wine-$look.png")"
  "$compare" "$out_dir/panel-wine-$look.png" "$out_dir/panel-compare-$look.png" \
    --appearance "$appearance" || status=1
  echo "wrote $out_dir/panel-compare-$look.png"
  appearance=$((appearance + 1))
done
exit $status
