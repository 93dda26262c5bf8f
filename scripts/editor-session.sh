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
script="$(cd "$(dirname "$0")/.." && pwd)/tools/editor-host/demo-session.txt"

wine "$exe" --script "$(winepath -w "$script")" \
  --screenshot "$(winepath -w "$out_dir/editor-session.png")" \
  --edits "$(winepath -w "$out_dir/editor-session-edits.txt")"
echo "wrote $out_dir/editor-session.png and $out_dir/editor-session-edits.txt"
