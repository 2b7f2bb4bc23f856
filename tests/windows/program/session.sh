# shellcheck shell=bash
# A test session against the test back office on loopback, with or without wine: the work folder, the
# helper processes ended with the session, the back office, the stall watch and the program's end. Sourced
# with the Linux build and the work folder:
#   session.sh <Linux build> <work folder>
LINUX=$(realpath "$1")
rm -rf "$2"
mkdir -p "$2"
WORK=$(realpath "$2")
TITLE="Tamrik POS"
# A blank stretch of the login screen's white sign-in button, in the view: the splash before it shows the
# same title and mark, but nothing there.
SIGN_IN_BUTTON_X=500
SIGN_IN_BUTTON_Y=530

HELPERS=()
cleanup() {
  local pid
  for pid in "${HELPERS[@]}"; do kill "$pid" 2>/dev/null; done
}
trap cleanup EXIT

# start_backoffice NAME [OPTION...]: a fresh test back office; sets URL, CASHIER and PASSWORD.
start_backoffice() {
  "$LINUX/tamrik_backoffice" --port 0 --verbose "${@:2}" >"$WORK/$1.out" 2>"$WORK/$1.log" &
  HELPERS+=($!)
  local _
  for _ in $(seq 1 200); do
    URL=$(grep -m1 -o 'http://127\.0\.0\.1:[0-9]*/api/v1' "$WORK/$1.out")
    [ -n "$URL" ] && break
    sleep 0.1
  done
  read -r CASHIER PASSWORD < <(sed -n 's|^tamrik_backoffice: demo cashier \(.*\) / \(.*\)$|\1 \2|p' "$WORK/$1.log")
  [ -n "$URL" ] && [ -n "$CASHIER" ]
}

# Stalls: a reply that stops arriving. Each one is a line of STALL_LOG, "TIME what", from watch_stalls or a
# wait that ran out without a cause.
STALL_LOG=$WORK/stalls.txt
: >"$STALL_LOG"
stall_count() { grep -c . "$STALL_LOG"; }

# unread_bytes PORT: the bytes that sit unread in the program's connections to the back office on PORT (the
# program's end has it as the remote port).
unread_bytes() {
  ss -Htn state established "( dport = :$1 )" 2>/dev/null | awk '{sum += $1} END {print sum + 0}'
}

# watch_stalls PID URL NAME: while the program runs, looks each second at its connections to the back
# office at URL; bytes of an answer left unread there, the same count for STALL_SECONDS seconds on end, are
# a stall, logged once until they have been read. A busy machine holds a read back for a second or two;
# the client sends a GET again after 10 s of silence.
STALL_SECONDS=5
watch_stalls() {
  local port=${2#http://127.0.0.1:} previous=0 queued same=0 logged=""
  port=${port%%/*}
  while kill -0 "$1" 2>/dev/null; do
    queued=$(unread_bytes "$port")
    if ((queued > 0 && queued == previous)); then
      same=$((same + 1))
      ((same >= STALL_SECONDS)) && [ -z "$logged" ] && logged=yes &&
        echo "$(date +%s) $3: $queued bytes of an answer sat unread in the program's socket for $STALL_SECONDS s: wine had not told the program they had come" >>"$STALL_LOG"
    else
      same=0
      ((queued == 0)) && logged=""
    fi
    previous=$queued
    sleep 1
  done
}

# at_most_one_stall: reports every stall of the run; the run fails on a second one.
at_most_one_stall() {
  local line
  while IFS= read -r line; do echo "STALL at $(date -d "@${line%% *}" +%T): ${line#* }"; done <"$STALL_LOG"
  expect at-most-one-stall "$(stall_count) replies stalled in this run (see the STALL lines)" \
    test "$(stall_count)" -le 1
}

# wait_exit PID SECONDS: sets EXIT_CODE, 124 when it did not end in time. Not in a subshell: only this
# shell can wait for its own child.
wait_exit() {
  local deadline=$((SECONDS + $2))
  while kill -0 "$1" 2>/dev/null && ((SECONDS < deadline)); do sleep 0.1; done
  if kill -0 "$1" 2>/dev/null; then
    kill "$1"
    EXIT_CODE=124
    return
  fi
  wait "$1"
  EXIT_CODE=$?
}

# login_painted PICTURE VIEW_X VIEW_Y [SCALE]: the sign-in button is in the picture of a window whose view
# starts at VIEW_X VIEW_Y, SCALE percent of logical pixels (100 unless given).
login_painted() {
  local s=${4:-100}
  (($(bright_pixels "$1" "$((60 * s / 100))x$((20 * s / 100))+$((SIGN_IN_BUTTON_X * s / 100 + $2))+$((SIGN_IN_BUTTON_Y * s / 100 + $3))") > 1000 * s * s / 10000))
}

