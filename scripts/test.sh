#!/usr/bin/env bash
# Builds both trees and runs every test: native (the Linux window tests start a
# private Xvfb per test process); the native tests again under
# AddressSanitizer + UndefinedBehaviorSanitizer and the thread tests under
# ThreadSanitizer; a short run of every fuzz target (SUNDRAX_FUZZ_SECONDS
# each, default 20); then the Windows build under Wine (with its own Xvfb
# display for the tests that open windows), which writes the raw output of
# the cross-platform render set; last, the native build renders the same set
# and compares it with Windows' bit for bit.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
status=0
ctest --test-dir build/native --timeout 300 --output-on-failure -j 2 || status=1
bash scripts/sanitizers.sh || status=1
bash scripts/fuzz.sh "${SUNDRAX_FUZZ_SECONDS:-20}" || status=1
windows_renders="$PWD/build/windows/identity-renders"
rm -rf "$windows_renders"
source scripts/wine-env.sh build/windows
unset DISPLAY
wine_start
trap wine_stop EXIT
ctest --test-dir build/windows --timeout 300 --output-on-failure || status=1
wine_stop
trap - EXIT
SUNDRAX_WINDOWS_RENDERS="$windows_renders" \
  ctest --test-dir build/native --timeout 300 --output-on-failure -R '^plugin\.CrossPlatform\.' || status=1
exit $status
