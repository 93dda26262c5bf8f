#!/usr/bin/env bash
# Opens the plug-in's editor under Wine (in its own Xvfb display when none is
# set) and plays a short mouse session on it: a click on the "02  OCTAVE"
# key, then a 30-pixel upward drag on THRESHOLD. Writes
#   OUT_DIR/editor-session.png         the editor afterwards
#   OUT_DIR/editor-session-edits.txt   the edit calls the host received
# and prints the parameter values before and after.
# Usage: scripts/editor-session.sh WINDOWS_BUILD_DIR OUT_DIR
set -euo pipefail
source "$(dirname "$0")/wine-tool.sh" tools/editor-host/sundrax-editor-host.exe sundrax-editor-host "$@"
script="$(mktemp)"
trap 'wine_stop; rm -f "$script"' EXIT

cat > "$script" <<'SCRIPT'
# click the "02  OCTAVE" preset key
press 280 142
release 280 142
wait 200
# drag THRESHOLD 30 pixels up
press 92 300
move 92 295
move 92 290
move 92 285
move 92 280
move 92 275
move 92 270
release 92 270
SCRIPT

wine "$exe" --script "$(winepath -w "$script")" \
  --screenshot "$(winepath -w "$out_dir/editor-session.png")" \
  --edits "$(winepath -w "$out_dir/editor-session-edits.txt")"
echo "wrote $out_dir/editor-session.png and $out_dir/editor-session-edits.txt"
