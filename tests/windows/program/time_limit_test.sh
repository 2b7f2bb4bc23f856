#!/usr/bin/env bash
# A test script past its time limit fails, naming what it was waiting for, and ends at once, its helper
# processes with it.
#   time_limit_test.sh <Linux build> <work folder>
set -uo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
WORK=$2
mkdir -p "$WORK"
. "$HERE/checks.sh"

# The script under the limit: a wait that runs out on its own, a helper that would outlive the script, then
# a wait for a file that never comes.
cat >"$WORK/script.sh" <<EOF
set -u
. "$HERE/session.sh" "$1" "$WORK/script"
. "$HERE/checks.sh"
time_limit 3
wait_until 1 "the late file" test -e "$WORK/never" || pass own-limit
sleep 300 &
HELPERS+=(\$!)
echo "\$!" >"$WORK/helper.pid"
wait_until 60 "the file that never comes" test -e "$WORK/never"
pass wait-ended
summary
EOF
started=$SECONDS
timeout 30 bash "$WORK/script.sh" >"$WORK/script.txt" 2>&1
rc=$?
took=$((SECONDS - started))
cat "$WORK/script.txt"
expect wait-ran-out "it said: $(tr '\n' ' ' <"$WORK/script.txt")" \
  grep -q '^PASS own-limit' "$WORK/script.txt"
expect ended-at-the-limit "exit code $rc after $took s" test "$rc" = 1 -a "$took" -le 6
expect names-the-wait "it said: $(grep '^FAIL' "$WORK/script.txt")" \
  grep -q '^FAIL time-limit: .*the file that never comes' "$WORK/script.txt"
helper=$(cat "$WORK/helper.pid" 2>/dev/null)
deadline=$((SECONDS + 5))
while [ -n "$helper" ] && [ -e "/proc/$helper" ] && ((SECONDS < deadline)); do sleep 0.1; done
expect helper-ended "helper ${helper:-none} still runs 5 s later" test -n "$helper" -a ! -e "/proc/${helper:-0}"
summary
