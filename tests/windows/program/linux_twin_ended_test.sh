#!/usr/bin/env bash
# The wine tests' Linux twin losing its X server or its program as it starts: the check that waits on it
# fails within a minute, saying what ended, and the sale on the other till goes on to its receipt. Two Linux runs of the
# program stand for the one under wine and its twin, so no wine is needed.
#   linux_twin_ended_test.sh <Linux build> <work folder>
# Prints one PASS or FAIL line per check and "N passed, N failed".
set -uo pipefail
HERE=$(cd "$(dirname "$0")/.." && pwd)
. "$HERE/program/session.sh" "$@"
. "$HERE/program/checks.sh"
. "$HERE/program/x11.sh"
. "$HERE/program/sale.sh"
. "$HERE/program/linux_twin.sh"
NOTICED_WITHIN=60
declare -A killed=() returned_after=()
time_limit 300

start_linux_twin till
till="$LINUX_DISPLAY ${linux_window:-0} till 0 0"
[ -n "$linux_window" ] || { fail till-window "the till never showed its window"; summary; exit; }
# The login is not the selling screen: the taps after the sign-in wait for the latter.
TARGETS=("$till")
login_passed_for_selling=""
each selling_shown && login_passed_for_selling=yes

# end_as_it_starts NAME PROCESS: once the twin NAME's program has started, before its window shows, kills
# the newest PROCESS of this shell (Xvfb: its X server, tamrik_pos: the program) and notes when in
# NAME-killed.
end_as_it_starts() {
  (
    deadline=$((SECONDS + 60))
    until [ -e "$WORK/$1.out" ] || ((SECONDS >= deadline)); do sleep 0.05; done
    victim=$(pgrep -n -P $$ -x "$2") && kill -9 "$victim" && date +%s >"$WORK/$1-killed"
  ) &
}

# Each twin loses its X server or its program as it starts, the way the CI run's twin did.
twins=()
# The program case first: a display whose server ended is free again for the next server.
for lost in "twin-program tamrik_pos" "twin-server Xvfb"; do
  read -r name process <<<"$lost"
  end_as_it_starts "$name" "$process"
  start_linux_twin "$name" >"$WORK/$name-start.txt"
  returned=$(date +%s)
  cat "$WORK/$name-start.txt"
  killed[$name]=$(cat "$WORK/$name-killed" 2>/dev/null)
  returned_after[$name]=$((returned - ${killed[$name]:-0}))
  twins+=("$LINUX_DISPLAY ${linux_window:-0} $name 0 0")
done

# The sale goes on on the till, with the twins still among the targets, as the wine run's goes on beside
# its twin.
TARGETS=("$till" "${twins[@]}")
sell_one_product "$WORK/sale" >"$WORK/sale.txt"
cat "$WORK/sale.txt"

# The verdicts so far were the helpers' (the twins' failures among them); this test's own are these.
PASSED=0 FAILED=0
expect login-not-selling "the till's login passed for its selling screen (see $WORK/till-login.png)" \
  test -z "$login_passed_for_selling"
for name in twin-program twin-server; do
  expect "$name-killed" "nothing of $name was found to end" test -n "${killed[$name]}"
  expect "$name-noticed" "its start returned ${returned_after[$name]} s after the kill, saying: $(tr '\n' ' ' <"$WORK/$name-start.txt")" \
    test "${returned_after[$name]}" -le "$NOTICED_WITHIN" -a -n "$(grep -E "^FAIL $name-.*(exited|ended)" "$WORK/$name-start.txt")"
done
expect till-sale-passed "$(grep '^FAIL' "$WORK/sale.txt" | grep -v '^FAIL twin-')" \
  test -z "$(grep '^FAIL' "$WORK/sale.txt" | grep -v '^FAIL twin-')"
expect till-sale-printed "the till printed nothing (see $WORK/sale-*-till.png)" \
  test -n "$(ls "$WORK"/till-spool/*.prn 2>/dev/null)"
summary
