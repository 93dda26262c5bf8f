# Sourced by the artefact tests: `check DESCRIPTION COMMAND...` runs the
# command and prints ok or FAILED with the description; `checks_passed`
# ends the test with a closing line, and fails it if any check failed.
failures=0
checks=0
check() {
  local what="$1"
  shift
  checks=$((checks + 1))
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
checks_passed() {
  echo "$1: $((checks - failures)) passed, $failures failed"
  [ "$failures" -eq 0 ]
}
