#!/usr/bin/env bash
# Builds the two sanitizer trees with clang and runs their tests; a finding
# stops the program, so it fails its test:
#   build/asan  AddressSanitizer + UndefinedBehaviorSanitizer: the native unit,
#               plug-in (a shorter soak), LV2 (with its panel), render and
#               moduleinfo tests
#   build/tsan  ThreadSanitizer: the tests that load states on one thread while
#               another processes and a third saves
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs="$(nproc)"
status=0
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Leaks inside system libraries we only reach through their own calls.
export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
# Builds only the test programs of a tree (and what they need), then runs them.
run_tree() {
  local kind="$1" tree="$2"
  shift 2
  cmake -S . -B "$tree" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ -DSUNDRAX_SANITIZE="$kind" >/dev/null
  cmake --build "$tree" -j "$jobs" --target "$@"
  ctest --test-dir "$tree" --timeout 600 --output-on-failure -j 2
}
run_tree address build/asan sundrax_unit_tests sundrax_plugin_tests lv2_tests lv2_panel_tests render_tests process_alloc_tests \
  moduleinfo_tool_tests || status=1
run_tree thread build/tsan sundrax_thread_tests || status=1
exit $status
