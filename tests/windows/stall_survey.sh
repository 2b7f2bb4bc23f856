#!/usr/bin/env bash
# How often a reply stalls under wine: RUNS first sign-ins (30 unless given) of the real program against one
# back office with 20,000 products, each from a signed-out start, in the X server with two monitors of the
# program's tests. Prints each run's time from the sign-in tap to the selling screen and whether a reply
# stalled in it (watch_stalls), and at the end the median and every stall. For a run with a stall the
# sockets and the back office's last requests stay in the work folder.
#   stall_survey.sh <Windows program build> <Linux build> <Win32 test build> <work folder> [RUNS]
set -uo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
RUNS=${5:-30}
. "$HERE/program/run.sh" "$@"
. "$HERE/program/checks.sh"
. "$HERE/program/x11.sh"
. "$HERE/program/sale.sh"
. "$HERE/program/two_monitors.sh"
# A run takes up to 100 s to sell and 30 s to close.
time_limit $((RUNS * 150 + 300))

start_two_monitors "$WORK/xorg.log" || { echo "no X server with two monitors"; exit 1; }
start_backoffice backoffice --products 20000 || { echo "the test back office did not start"; exit 1; }
WINE_URL=$URL
prepare_prefix

times=()
for run in $(seq 1 "$RUNS"); do
  rm -rf "$WINEPREFIX"/drive_c/users/*/AppData/{Roaming,Local}/com.tamrik
  run_wine "run-$run"
  if ! window=$(wait_window "$TITLE" 120); then
    echo "run $run: no window"
    "$WINESERVER" -k
    continue
  fi
  wait_until 60 "the painted login" shows_login_at "$window" "$WORK/login.png" "$WINE_VIEW_X" "$WINE_VIEW_Y"
  TARGETS=("$DISPLAY $window wine-run-$run $WINE_VIEW_X $WINE_VIEW_Y")
  each tap 636 333
  each write "$CASHIER"
  each tap 636 426
  each write "$PASSWORD"
  requests_before=$(wc -l <"$WORK/backoffice.log")
  started=$(date +%s%N)
  each tap 636 560
  before=$(stall_count) stalled="" retried=""
  until each selling_shown; do
    elapsed=$((($(date +%s%N) - started) / 1000000))
    if [ -z "$stalled" ] && (($(stall_count) > before)); then
      stalled=$elapsed
      ss -tnpie >"$WORK/run-$run-sockets.txt" 2>&1
      tail -n +"$requests_before" "$WORK/backoffice.log" | tail -5 >"$WORK/run-$run-requests.txt"
    fi
    ((elapsed >= 100000)) && break
    # The catalog's error view once the stalled request has timed out: its retry, to see the run through.
    if [ -n "$stalled" ] && [ -z "$retried" ] && ((elapsed - stalled >= 30000)); then
      each tap 632 401
      retried=yes
    fi
    sleep 0.2
  done
  elapsed=$((($(date +%s%N) - started) / 1000000))
  times+=("$elapsed")
  echo "run $run: selling screen after $elapsed ms${stalled:+ (a reply stalled, seen at $stalled ms)}"
  close_program "$window" 30
done
median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR] = $1} END {print NR ? a[int((NR + 1) / 2)] : "none"}')
echo "${#times[@]} sign-ins, median $median ms to the selling screen, $(stall_count) stalled replies:"
cat "$STALL_LOG"
