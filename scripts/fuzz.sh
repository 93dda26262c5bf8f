#!/usr/bin/env bash
# Builds the fuzz targets (clang with AddressSanitizer, UndefinedBehaviorSanitizer
# and libFuzzer) in build/fuzz and runs each for a bounded time, starting from
# its committed seed corpus (tests/fuzz/corpus/NAME) and what earlier runs found
# (build/fuzz/corpus/NAME, where new inputs go; the committed seeds stay as
# they are).
#
#   scripts/fuzz.sh [SECONDS] [NAME ...]   SECONDS per target (default 60); every target unless named
#
# A crash, a sanitizer finding or a failed property fails the run; the input
# that did it is kept in build/fuzz/artifacts/NAME/ and the log's end printed.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
[ $# -gt 0 ] && shift
case "$seconds" in
  ''|*[!0-9]*) echo "fuzz.sh: SECONDS must be a whole number, not '$seconds'" >&2; exit 2 ;;
esac

bash scripts/install-deps.sh
tree=build/fuzz
cmake -S . -B "$tree" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ -DSUNDRAX_SANITIZE=fuzz >/dev/null
cmake --build "$tree" --target sundrax_fuzzers -j "$(nproc)"

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for bin in "$tree"/fuzzers/*_fuzz; do
    [ -x "$bin" ] && names+=("$(basename "$bin" _fuzz)")
  done
fi
if [ ${#names[@]} -eq 0 ]; then
  echo "fuzz.sh: no fuzz targets built" >&2
  exit 1
fi

passed=0
failed=0
mkdir -p "$tree/logs"
for name in "${names[@]}"; do
  bin="$tree/fuzzers/${name}_fuzz"
  if [ ! -x "$bin" ]; then
    echo "fuzz $name: no such target" >&2
    failed=$((failed + 1))
    continue
  fi
  corpus="$tree/corpus/$name"
  artifacts="$tree/artifacts/$name"
  log="$tree/logs/$name.log"
  seeds=()
  [ -d "tests/fuzz/corpus/$name" ] && seeds=("tests/fuzz/corpus/$name")
  mkdir -p "$corpus" "$artifacts"
  start=$(date +%s)
  if "$bin" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$artifacts/" "$corpus" "${seeds[@]}" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    cov=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -n 1 || true)
    echo "fuzz $name: ok, ${runs:-?} runs in $(( $(date +%s) - start )) s, ${cov:-no coverage line}, corpus $(ls "$corpus" | wc -l) files"
    passed=$((passed + 1))
  else
    echo "fuzz $name: FAILED after $(( $(date +%s) - start )) s; input kept in $artifacts/, log $log:"
    tail -n 40 "$log"
    failed=$((failed + 1))
  fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
