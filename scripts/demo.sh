#!/usr/bin/env bash
# Builds both trees, then renders the built-in demo riff through each of the
# five presets (and once bypassed, for comparison) into out/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh

render=build/native/tools/render/sundrax-render
mkdir -p out
"$render" --set Bypass=On out/demo-dry.wav
for preset in sundrax octave deep fuzz staircase; do
  "$render" --preset "$preset" "out/demo-$preset.wav"
done
echo "Demo renders (48 kHz, 32-bit float WAV) in $PWD/out/:"
ls -1 out/demo-*.wav | sed 's|^out/|  |'

# Further demo outputs go below this line.
# Panel pictures of the editor, from the Windows build.
if [ -f scripts/panel-pictures.sh ]; then
  bash scripts/panel-pictures.sh build/windows out
fi
# The same panel as the Linux editor paints it, from the native build.
if [ -f scripts/panel-pictures-linux.sh ]; then
  bash scripts/panel-pictures-linux.sh build/native out
fi
# The editor in a window of its own after a short scripted session.
if [ -f scripts/editor-session.sh ]; then
  bash scripts/editor-session.sh build/windows out
fi
# The same session with the Linux editor, natively.
if [ -x build/native/tools/editor-host/sundrax-editor-host ]; then
  bash scripts/editor-session-linux.sh build/native out
fi
