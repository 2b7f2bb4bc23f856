#!/usr/bin/env bash
# The real Windows program under wine, in an X server of its own with two monitors, against the test
# back office on loopback: its window, shown after its first frame, and painted login, a sale through to the
# receipt on a file-port printer compared with a Linux run of the same sale, the same receipt again through
# the spooler and a network printer, an A4 invoice through the shell's "printto" handler, every page, the
# customer display and a sale after it has closed, the kept sign-in and the display after a restart, a DPI
# change while running, a sale the back office refuses into the failed-sales list and that page, the
# program on screens scaled to 125 % and 150 %, the exit codes, that at most one reply stalled and that no
# run crashed (a crash leaves wine's backtrace in that run's log).
#   program_tests.sh <Windows program build> <Linux build> <Win32 test build> <work folder> [all|start|scaled|faults]
# "start" runs the window, the painted login, the exit codes and the Qt test programs; "all" (the
# default) adds the sale beside a Linux run, the printers, the pages, the customer display, the restart,
# the DPI change, the failed sales and the scaled screens; "scaled" runs the window, the painted login and
# the scaled screens only; "faults" the window, the painted login, the DPI change and the failed sales.
# The program's folder is TamrikPOS in its build; the Qt test programs built beside it run from a copy of it.
# Prints one PASS or FAIL line per test and "N passed, N failed"; pictures and logs stay in the work folder.
set -uo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
SCOPE=${5:-all}
. "$HERE/program/run.sh" "$@"
. "$HERE/program/checks.sh"
. "$HERE/program/x11.sh"
. "$HERE/program/sale.sh"
. "$HERE/program/linux_twin.sh"
. "$HERE/program/receipts.sh"
. "$HERE/program/customer_display.sh"
. "$HERE/program/two_monitors.sh"
. "$HERE/program/pages.sh"
. "$HERE/program/printers.sh"
. "$HERE/program/scaled.sh"
. "$HERE/program/dpi_change.sh"
. "$HERE/program/failed_sales.sh"
. "$HERE/program/pdf_handlers.sh"
. "$HERE/program/printer_failures.sh"
. "$HERE/program/webp_pictures.sh"
. "$HERE/program/webp_card.sh"
time_limit "${TAMRIK_WINE_TESTS_SECONDS:-2700}"

start_two_monitors "$WORK/xorg.log" || { fail two-monitors "no X server with two monitors (see $WORK/xorg.log)"; summary; exit; }
start_backoffice backoffice-wine || { fail backoffice "the test back office did not start"; summary; exit; }
WINE_CASHIER=$CASHIER WINE_PASSWORD=$PASSWORD
WINE_URL=$URL
prepare_prefix
"$WINE" "$TOOLS/add_file_printer.exe" "Receipt Printer" "$PRINTER_FILE" || fail printer "add_file_printer failed"
[ "$SCOPE" = all ] && install_print_handlers

# Every top-level window's map event, with the time it came in milliseconds: "TIME event ..., window ID, ...".
MAP_EVENTS=$WORK/map-events.txt
stdbuf -oL xev -root -event substructure 2>/dev/null | while IFS= read -r line; do
  [[ $line == MapNotify* ]] && IFS= read -r next && echo "$(date +%s%3N) $next"
done >"$MAP_EVENTS" &
HELPERS+=($!)
sleep 0.5

# --- no run crashed: wine wrote no unhandled exception into any log ---
no_crash() {
  local crashed
  crashed=$(grep -lE "^(wine: )?Unhandled " "$WORK"/*.out 2>/dev/null | xargs -r -n1 basename | tr '\n' ' ')
  expect no-crash "crashed: $crashed(backtraces in $CRASHES)" test -z "$crashed"
}

# mapped_after_first_frame WINDOW LOG: the program logged its first frame no later than the window's map.
mapped_after_first_frame() {
  local frame mapped
  frame=$(sed -n 's/^Tamrik POS: first frame at \([0-9]*\) ms.*/\1/p' "$2" | head -1)
  mapped=$(grep -m1 "window $(printf '0x%x' "$1")," "$MAP_EVENTS" | cut -d' ' -f1)
  echo "first frame at ${frame:-never}, window mapped at ${mapped:-never}"
  [ -n "$frame" ] && [ -n "$mapped" ] && ((frame <= mapped))
}

# shows_more_than_login WINDOW: its picture, kept as second-run.png, differs from the login's in most pixels.
shows_more_than_login() {
  shot "$1" "$WORK/second-run.png" && (($(differing_pixels "$WORK/login.png" "$WORK/second-run.png") > 400000))
}

# --- the window, shown after its first frame, and the painted login ---
window="" linux_window="" LOGIN_OFFSET="0 0"
started=$(date +%s%N)
run_wine first-run
if window=$(wait_window "$TITLE" 120); then
  shot "$window" "$WORK/first-sight.png"
  order=$(mapped_after_first_frame "$window" "$WORK/first-run.out")
  expect shown-after-first-frame "$order" mapped_after_first_frame "$window" "$WORK/first-run.out"
  # wine may map the window before it has moved and sized it.
  wait_until 5 "the window at 10 10 1280 720" has_geometry "$window" "10 10 1280 720"
  expect window-geometry "at $(geometry "$window") instead of 10 10 1280 720" \
    test "$(geometry "$window")" = "10 10 1280 720"
  report=$(view_report)
  expect window-view-fills-client "the window report says: $(tr '\n' ';' <<<"$report")" fills_client "$report"
  painted=""
  wait_until 60 "the painted login" shows_login_at "$window" "$WORK/login.png" "$WINE_VIEW_X" "$WINE_VIEW_Y" &&
    painted=$(date +%s%N)
  if [ -n "$painted" ]; then
    pass login-painted
    LOGIN_OFFSET=$(login_offset "$WORK/login.png" "$WINE_VIEW_X" "$WINE_VIEW_Y" 1272 693)
    echo "start-up to the painted login: $(((painted - started) / 1000000)) ms"
  else
    fail login-painted "$(what_ended || echo "no sign-in button (see $WORK/login.png)")"
  fi
else
  fail window "$(what_ended || echo "no window titled $TITLE")"
fi

if [ "$SCOPE" = all ]; then
  # --- the same sale on wine and on Linux, through to the receipt ---
  start_linux_twin
  CASHIER=$WINE_CASHIER PASSWORD=$WINE_PASSWORD
  TARGETS=("$DISPLAY ${window:-0} wine $WINE_VIEW_X $WINE_VIEW_Y" "$LINUX_DISPLAY ${linux_window:-0} linux 0 0")
  sell_one_product "$WORK/sale"
  wait_until 30 "the receipt in $PRINTER_FILE" test -s "$PRINTER_FILE"
  linux_job=$(ls "$WORK"/linux-spool/*.prn 2>/dev/null | head -1)
  if [ -s "$PRINTER_FILE" ]; then
    pass receipt-spooled
    decoded=$(QT_QPA_PLATFORM=offscreen "$LINUX/escpos2png" "$PRINTER_FILE" "$WORK/wine-receipt.png" 2>&1)
    expect receipt-drawer-pulse "decoded: $decoded" grep -q "drawer pulse yes" <<<"$decoded"
  else
    fail receipt-spooled "nothing reached $PRINTER_FILE (see $WORK/sale-*-wine.png)"
  fi
  if [ -n "$linux_job" ] && QT_QPA_PLATFORM=offscreen "$LINUX/escpos2png" "$linux_job" "$WORK/linux-receipt.png" >"$WORK/linux-decoded.txt"; then
    expect linux-drawer-pulse "decoded: $(cat "$WORK/linux-decoded.txt")" grep -q "drawer pulse yes" "$WORK/linux-decoded.txt"
    [ -s "$PRINTER_FILE" ] && compare_receipts "$WORK/wine-receipt.png" "$WORK/linux-receipt.png" "$WORK/receipt-difference.png"
  else
    fail same-receipt-as-linux "the Linux run printed nothing (see $WORK/sale-*-linux.png)"
  fi
  kill "$LINUX_PROGRAM" 2>/dev/null

  # --- the receipt again through the spooler and a network printer, and as an A4 invoice ---
  if [ -z "$window" ]; then
    fail printers "no program window"
  elif start_network_printer; then
    check_printers "$window"
  else
    fail network-printer "the network printer did not start"
  fi

  # --- every page, and one return ---
  [ -n "$window" ] && visit_every_page "$window" "$WORK/page"

  # --- the customer display, a second top-level window showing the order ---
  if [ -n "$window" ]; then
    check_customer_display "$window" "$WORK/display"
    check_sale_after_display "$window" "$WORK/display"
  else
    fail customer-display-window "no program window"
  fi

fi

# --- closed: exit code 0 ---
close_program "$window"
expect_exit_zero exit-zero-after-close

# --- started again: still signed in, the token sealed ---
if [ "$SCOPE" = all ]; then
  logins_before=$(grep -c "POST /api/v1/auth/login" "$WORK/backoffice-wine.log")
  run_wine second-run
  if window=$(wait_window "$TITLE" 120); then
    # The selling screen, not the login screen: most of the window differs from the login's picture.
    WAIT_STEP=0.5 wait_until 60 "the selling screen after the restart" shows_more_than_login "$window"
    expect still-signed-in "the login screen came back or it signed in again (see $WORK/second-run.png)" \
      test "$(grep -c "POST /api/v1/auth/login" "$WORK/backoffice-wine.log")" = "$logins_before" -a \
      "$(differing_pixels "$WORK/login.png" "$WORK/second-run.png")" -gt 400000
    # The display was saved on: it opens by itself on the second monitor.
    if display=$(wait_window "$DISPLAY_TITLE" 60); then
      pass customer-display-after-restart
      sleep 2
      shot "$display" "$WORK/display-after-restart.png"
      on_second_monitor "$display" customer-display-after-restart-on-second-monitor
    else
      fail customer-display-after-restart "no window titled $DISPLAY_TITLE after the restart"
    fi
    # The display is open: its window ends with the program.
    close_program "$window"
    expect_exit_zero exit-zero-with-display-open
  else
    fail still-signed-in "no window on the second start"
  fi
  store=$(find "$WINEPREFIX/drive_c/users" -name secure_store.dat | head -1)
  expect store-written "no secure_store.dat in the prefix" test -s "$store"
  expect no-plain-token "a token stands in plain text under the user's folder" \
    bash -c "! grep -rlaE 'access-|refresh-' '$WINEPREFIX/drive_c/users' && \
      ! grep -rlaP 'a\x00c\x00c\x00e\x00s\x00s\x00-|r\x00e\x00f\x00r\x00e\x00s\x00h\x00-' '$WINEPREFIX/drive_c/users'"
fi

# --- a till's first start against a back office that refuses every sale: a DPI change at the login, then a
# sale that ends in the failed-sales list ---
if [ "$SCOPE" = all ] || [ "$SCOPE" = faults ]; then
  signed_out_till
  if start_backoffice backoffice-refusing --refuse-sales; then
    WINE_URL=$URL
    run_wine refusing
    if window=$(wait_window "$TITLE" 120); then
      check_dpi_change "$window"
      check_failed_sales "$window" "$WORK/refusing" backoffice-refusing
      close_program "$window"
    else
      fail refusing-window "no window titled $TITLE"
    fi
  else
    fail refusing-backoffice "the back office did not start"
  fi
fi

# --- screens scaled to 125 % and 150 % ---
if [ "$SCOPE" = all ] || [ "$SCOPE" = scaled ]; then
  for dpi in 120 144; do check_scaled "$dpi"; done
fi
if [ "$SCOPE" = scaled ] || [ "$SCOPE" = faults ]; then
  "$WINESERVER" -k 2>/dev/null
  at_most_one_stall
  no_crash
  summary
  exit
fi

# --- the Qt pieces under the runner's message loop, the DPAPI secure storage, the network printer, HTTP without delay ---
mkdir -p "$WORK/qt-tests"
cp -r "$FOLDER"/. "$WORK/qt-tests/"
for test in qt_message_loop_test qt_dpapi_secure_storage_test qt_network_printer_test qt_http_no_delay_test; do
  if [ -f "$PROGRAM_BUILD/$test.exe" ]; then
    cp "$PROGRAM_BUILD/$test.exe" "$WORK/qt-tests/"
    WINE_CALL_SECONDS=300 "$WINE" "$WORK/qt-tests/$test.exe" >"$WORK/$test.out" 2>&1 </dev/null
    rc=$?
    expect "$test" "exit code $rc ($(tail -3 "$WORK/$test.out" | tr '\n' ' '))" test "$rc" = 0
  else
    fail "$test" "not built"
  fi
done
check_printer_failures "$WORK/qt-tests"
check_pdf_handlers "$WORK/qt-tests"
check_webp_pictures "$WORK/qt-tests"
check_webp_card "$FOLDER"

# --- a folder without data/app.dll: one line saying so and exit code 1 ---
mkdir -p "$WORK/broken"
cp -r "$FOLDER"/. "$WORK/broken/"
rm "$WORK/broken/data/app.dll"
run_wine broken "$WORK/broken"
wait_exit "$PROGRAM" 60
rc=$EXIT_CODE
expect missing-app-exit-one "exit code $rc" test "$rc" = 1
expect missing-app-one-line "it wrote: $(head -c 300 "$WORK/broken.out")" \
  test "$(grep -c . "$WORK/broken.out")" = 1 -a "$(grep -ci "app.dll" "$WORK/broken.out")" = 1
expect missing-app-no-dialog "a window stayed open" test -z "$(xdotool search --onlyvisible --name . 2>/dev/null)"
"$WINESERVER" -k 2>/dev/null

at_most_one_stall
no_crash
summary
