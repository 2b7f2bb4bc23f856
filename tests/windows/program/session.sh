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
SIGN_IN_BUTTON_Y=555

HELPERS=()
cleanup() {
  local pid
  for pid in "${HELPERS[@]}"; do kill "$pid" 2>/dev/null; done
}
trap cleanup EXIT

# running PID: the process has not ended (a zombie has).
running() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  stat=${stat##*) }
  [ "${stat%% *}" != Z ]
}

# What each display shows, for the waits on it: X_SERVER[display] is its server's process, X_PROGRAM[display]
# "PID LOG" of the program shown there.
declare -gA X_SERVER=() X_PROGRAM=()

# what_ended: prints what a wait waits on in vain, and fails when that still runs: the process "PID LOG" in
# WAIT_ON when set, or else DISPLAY's X server and the program shown there. A program's log ends the line.
what_ended() {
  local server="" program="" log="" ended=""
  if [ -n "${WAIT_ON:-}" ]; then
    read -r program log <<<"$WAIT_ON"
  elif [ -n "${DISPLAY:-}" ]; then
    server=${X_SERVER[$DISPLAY]:-}
    read -r program log <<<"${X_PROGRAM[$DISPLAY]:-}"
    [ -n "$server" ] && ! running "$server" && ended="the X server $DISPLAY has ended"
  fi
  if [ -n "$program" ] && ! running "$program"; then
    ended="${ended:+$ended; }$(basename "$log" .out) has exited, its log ending: $(tail -n 6 "$log" 2>/dev/null | tr '\n' '|')"
  fi
  [ -n "$ended" ] && echo "$ended"
}

# wait_until SECONDS WHAT COMMAND...: runs COMMAND every WAIT_STEP seconds (0.1 unless given) until it
# succeeds, for SECONDS at most, and ends at once when what it waits on has ended (what_ended). What it waits
# for stands in $WORK/waiting-for meanwhile, for the time limit's message.
wait_until() {
  local limit=$1 deadline=$((SECONDS + $1)) what=$2 ended rc=0
  shift 2
  echo "$what (since $(date +%T))" >"$WORK/waiting-for"
  until "$@"; do
    if ended=$(what_ended); then
      echo "gave up waiting for $what: $ended" >&2
      rc=1
      break
    fi
    if ((SECONDS >= deadline)); then
      echo "gave up waiting for $what after $limit s" >&2
      rc=1
      break
    fi
    sleep "${WAIT_STEP:-0.1}"
  done
  echo "no wait, the last one for $what until $(date +%T)" >"$WORK/waiting-for"
  return $rc
}

# time_limit SECONDS: once the script has run that long it fails, naming what it was waiting for, and
# ends; a script that does not end within a minute of that is ended.
time_limit() {
  local main=$BASHPID
  # shellcheck disable=SC2064 # the limit is fixed now
  trap "out_of_time $1" USR1
  (
    trap 'kill "$sleeper" 2>/dev/null; exit' TERM
    sleep "$1" >/dev/null 2>&1 &
    sleeper=$!
    wait "$sleeper"
    kill -USR1 "$main" 2>/dev/null || exit
    sleep 60 >/dev/null 2>&1 &
    sleeper=$!
    wait "$sleeper"
    running "$main" || exit
    echo "FAIL time-limit: no end a minute past the limit of $1 s, waiting for $(cat "$WORK/waiting-for" 2>/dev/null)"
    kill -TERM "$main"
  ) &
  HELPERS+=($!)
}
out_of_time() {
  fail time-limit "the run passed its limit of $1 s waiting for $(cat "$WORK/waiting-for" 2>/dev/null)"
  summary
  exit 1
}

# start_x_server OUTPUT COMMAND...: an X server that takes a free display itself and says which
# (-displayfd) once it takes clients, and that never resets when its last client leaves (-noreset); its
# output goes to OUTPUT. Sets X_DISPLAY and X_SERVER[X_DISPLAY].
start_x_server() {
  local output=$1 number pid
  shift
  number=$(mktemp -p "$WORK" display.XXXX)
  "$@" -noreset -displayfd 3 3>"$number" >"$output" 2>&1 </dev/null &
  pid=$!
  HELPERS+=($pid)
  WAIT_ON="$pid $output" wait_until 30 "the X server ($*) to take a display" line_written "$number" || return 1
  X_DISPLAY=:$(head -1 "$number")
  X_SERVER[$X_DISPLAY]=$pid
}

# line_written FILE: the file holds a whole line.
line_written() { [ -s "$1" ] && [ -z "$(tail -c1 "$1")" ]; }

# start_backoffice NAME [OPTION...]: a fresh test back office; sets URL, CASHIER and PASSWORD.
start_backoffice() {
  "$LINUX/tamrik_backoffice" --port 0 --verbose "${@:2}" >"$WORK/$1.out" 2>"$WORK/$1.log" &
  HELPERS+=($!)
  URL=""
  WAIT_ON="$! $WORK/$1.log" wait_until 20 "the back office $1 to listen" \
    grep -q -m1 'http://127\.0\.0\.1:[0-9]*/api/v1' "$WORK/$1.out" &&
    URL=$(grep -m1 -o 'http://127\.0\.0\.1:[0-9]*/api/v1' "$WORK/$1.out")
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

# wait_exit PID SECONDS: sets EXIT_CODE, 124 when it did not end in time, and EXIT_MS, how long it took. Not
# in a subshell: only this shell can wait for its own child.
wait_exit() {
  local deadline=$((SECONDS + $2)) started
  started=$(date +%s%N)
  while kill -0 "$1" 2>/dev/null && ((SECONDS < deadline)); do sleep 0.1; done
  EXIT_MS=$((($(date +%s%N) - started) / 1000000))
  if kill -0 "$1" 2>/dev/null; then
    kill "$1"
    EXIT_CODE=124
    return
  fi
  wait "$1"
  EXIT_CODE=$?
}

# shows_login_at WINDOW PICTURE VIEW_X VIEW_Y [SCALE]: a picture of the window, kept as PICTURE, shows the login.
shows_login_at() { shot "$1" "$2" && login_painted "${@:2}"; }

# login_painted PICTURE VIEW_X VIEW_Y [SCALE]: the sign-in button is in the picture of a window whose view
# starts at VIEW_X VIEW_Y, SCALE percent of logical pixels (100 unless given).
login_painted() {
  local s=${4:-100}
  (($(bright_pixels "$1" "$((60 * s / 100))x$((20 * s / 100))+$((SIGN_IN_BUTTON_X * s / 100 + $2))+$((SIGN_IN_BUTTON_Y * s / 100 + $3))") > 1000 * s * s / 10000))
}

