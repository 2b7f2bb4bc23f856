#!/usr/bin/env bash
# How the real program ends under wine: RUNS closes (20 unless given), each after the customer display has
# been open and closed and a sale made after it, as the program's tests do (check_sale_after_display), in the
# X server with two monitors of the program's tests. The first run signs in, opens a shift and opens the
# display; the later ones start signed in, with the display open by itself. Each close is Alt+F4 on the
# cashier's window; an exit counts when it ends with code 0 within 10 s. Prints each run's exit time and the
# program's own shutdown steps, and at the end the slowest exit and each step's slowest time. Run it on two
# cores as CI's slowest machines: taskset -c 0-1 tests/windows/close_survey.sh ...
#   close_survey.sh <Windows program build> <Linux build> <Win32 test build> <work folder> [RUNS]
set -uo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
RUNS=${5:-20}
. "$HERE/program/run.sh" "$@"
. "$HERE/program/checks.sh"
. "$HERE/program/x11.sh"
. "$HERE/program/sale.sh"
. "$HERE/program/receipts.sh"
. "$HERE/program/customer_display.sh"
. "$HERE/program/pages.sh"
. "$HERE/program/printers.sh"
. "$HERE/program/two_monitors.sh"
# A run takes up to 150 s to start, sell and close.
time_limit $((RUNS * 180 + 300))
EXIT_SECONDS=10

start_two_monitors "$WORK/xorg.log" || { echo "no X server with two monitors"; exit 1; }
start_backoffice backoffice || { echo "the test back office did not start"; exit 1; }
WINE_URL=$URL
prepare_prefix
"$WINE" "$TOOLS/add_file_printer.exe" "Receipt Printer" "$PRINTER_FILE" || { echo "add_file_printer failed"; exit 1; }

# run_steps LOG: "step=ms" for each shutdown step the log names, the whole exit as "program=ms".
run_steps() {
  tr -d '\r' <"$1" | sed -n -e 's/^\[shutdown\] \(.*\): ended in \([0-9]*\) ms$/\1=\2/p' \
    -e 's/^\[shutdown\] ended in \([0-9]*\) ms$/program=\1/p' | tr ' ' '_'
}

declare -A slowest=()
slowest_exit=0 slowest_run="" ended_right=0
for run in $(seq 1 "$RUNS"); do
  run_wine "run-$run"
  if ! window=$(wait_window "$TITLE" 120); then
    echo "run $run: no window ($(what_ended))"
    "$WINESERVER" -k
    continue
  fi
  TARGETS=("$DISPLAY $window wine-run-$run $WINE_VIEW_X $WINE_VIEW_Y")
  if ((run == 1)); then
    wait_until 60 "the painted login" shows_login_at "$window" "$WORK/login.png" "$WINE_VIEW_X" "$WINE_VIEW_Y"
    sign_in "$WORK/run-$run"
    open_shift "$WORK/run-$run"
    check_customer_display "$window" "$WORK/run-$run-display"
  else
    # The display opens by itself once the signed-in till has loaded; the shift's button, open now, no
    # longer has the dark text that wait_for_selling looks for.
    wait_window "$DISPLAY_TITLE" 90 >/dev/null || echo "run $run: the display did not open by itself"
    sleep 3
  fi
  W=$window OX=$WINE_VIEW_X OY=$WINE_VIEW_Y tap 123 290 # a product into the cart
  sleep 2
  check_sale_after_display "$window" "$WORK/run-$run-display"
  close_program "$window" "$EXIT_SECONDS"
  steps=$(run_steps "$PROGRAM_LOG" | tr '\n' ' ')
  echo "run $run: exit code $EXIT_CODE after $EXIT_MS ms; $(exit_report); steps: $steps"
  ((EXIT_CODE == 0)) && ended_right=$((ended_right + 1))
  if ((EXIT_MS > slowest_exit)); then
    slowest_exit=$EXIT_MS slowest_run=$run
  fi
  for pair in $steps; do
    name=${pair%=*} ms=${pair##*=}
    if [ -z "${slowest[$name]:-}" ] || ((ms > slowest[$name])); then slowest[$name]=$ms; fi
  done
  ((EXIT_CODE == 124)) && "$WINESERVER" -k
done
echo "$ended_right of $RUNS closes ended with code 0 within $EXIT_SECONDS s; the slowest exit took $slowest_exit ms (run $slowest_run)"
echo "each step's slowest time:"
for name in "${!slowest[@]}"; do echo "  ${name//_/ }: ${slowest[$name]} ms"; done | sort
summary
((ended_right == RUNS))
