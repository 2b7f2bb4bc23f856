# shellcheck shell=bash
# The tests' verdicts: one "PASS name" or "FAIL name: why" line each, and the count at the end.
PASSED=0
FAILED=0

pass() {
  echo "PASS $1"
  PASSED=$((PASSED + 1))
}

fail() {
  echo "FAIL $1: $2"
  FAILED=$((FAILED + 1))
}

# expect NAME WHY COMMAND...: passes when the command succeeds.
expect() {
  local name=$1 why=$2
  shift 2
  if "$@"; then pass "$name"; else fail "$name" "$why"; fi
}

summary() {
  echo "$PASSED passed, $FAILED failed"
  ((FAILED == 0))
}
