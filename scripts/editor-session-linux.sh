#!/usr/bin/env bash
# Opens the plug-in's editor with the Linux editor host (in its own Xvfb
# display when none is set) and plays the same mouse session as
# scripts/editor-session.sh: a click on the "02  OCTAVE" key, then a
# 30-pixel upward drag on THRESHOLD. Writes
#   OUT_DIR/editor-session-linux.png         the editor afterwards
#   OUT_DIR/editor-session-linux-edits.txt   the edit calls the host received
# and prints the parameter values before and after.
# Usage: scripts/editor-session-linux.sh NATIVE_BUILD_DIR OUT_DIR
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $(basename "$0") NATIVE_BUILD_DIR OUT_DIR" >&2
  exit 2
fi
root="$(cd "$(dirname "$0")/.." && pwd)"
exe="$1/tools/editor-host/sundrax-editor-host"
if [ ! -x "$exe" ]; then
  echo "$exe not found: build the target sundrax-editor-host first" >&2
  exit 1
fi
mkdir -p "$2"
out_dir="$(cd "$2" && pwd)"
# shellcheck source=xvfb.sh
source "$root/scripts/xvfb.sh"
# A settings folder of its own: the session shows the panel at 100 %,
# whatever size the user last chose.
config="$(mktemp -d)"
export XDG_CONFIG_HOME="$config"
xvfb_start
trap 'xvfb_stop; rm -rf "$config"' EXIT
"$exe" --script "$root/tools/editor-host/demo-session.txt" \
  --screenshot "$out_dir/editor-session-linux.png" \
  --edits "$out_dir/editor-session-linux-edits.txt"
echo "wrote $out_dir/editor-session-linux.png and $out_dir/editor-session-linux-edits.txt"
