#!/usr/bin/env bash
# The real Windows program under wine, in an X server of its own with two monitors, against the test
# back office on loopback: its window and painted login, a sale through to the receipt on a file-port
# printer compared with a Linux run of the same sale, the kept sign-in, the customer display, the exit
# codes and that no run crashed (a crash leaves wine's backtrace in that run's log).
#   program_tests.sh <Windows program build> <Linux build> <Win32 test build> <work folder> [all|start]
# "start" runs the window, the painted login, the exit codes and the Qt test programs; "all" (the
# default) adds the sale beside a Linux run, the customer display and the restart.
# The program's folder is TamrikPOS in its build; the Qt test programs built beside it run from a copy of it.
# Prints one PASS or FAIL line per test and "N passed, N failed"; pictures and logs stay in the work folder.
set -uo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
PROGRAM_BUILD=$(realpath "$1")
LINUX=$(realpath "$2")
TOOLS=$(realpath "$3")
rm -rf "$4"
mkdir -p "$4"
WORK=$(realpath "$4")
SCOPE=${5:-all}
# The program's folder as it ships, but for Qt's Windows network-information backend: wine 8's Network List
# Manager never ends an enumeration of the networks (IEnumNetworks::Next), which holds the program from the
# first connectivity probe, after the sign-in, on. Without the backend the program takes itself as online.
FOLDER=$WORK/TamrikPOS
cp -r "$PROGRAM_BUILD/TamrikPOS" "$FOLDER"
rm -r "$FOLDER/plugins/networkinformation"
. "$HERE/program/checks.sh"
. "$HERE/program/x11.sh"
. "$HERE/program/sale.sh"
. "$HERE/program/receipts.sh"
. "$HERE/program/customer_display.sh"
. "$HERE/program/two_monitors.sh"

WINE=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver
export WINEPREFIX=$WORK/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
TITLE="Tamrik POS"
PRINTER_FILE=$WORK/wine-receipt.prn
# Where the program's view starts in its window: the Win32 frame and title bar at 96 DPI.
WINE_VIEW_X=4
WINE_VIEW_Y=23
# A blank stretch of the login screen's white sign-in button, in the view: the splash before it shows the
# same title and mark, but nothing there.
SIGN_IN_BUTTON_X=500
SIGN_IN_BUTTON_Y=530

HELPERS=()
cleanup() {
  local pid
  for pid in "${HELPERS[@]}"; do kill "$pid" 2>/dev/null; done
  "$WINESERVER" -k 2>/dev/null
}
trap cleanup EXIT

# start_backoffice NAME: a fresh test back office; sets URL, CASHIER and PASSWORD.
start_backoffice() {
  "$LINUX/tamrik_backoffice" --port 0 --verbose >"$WORK/$1.out" 2>"$WORK/$1.log" &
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

# A second X server of its own for the Linux run; sets LINUX_DISPLAY.
start_linux_display() {
  local n=90
  while [ -e /tmp/.X$n-lock ]; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 1920x1080x24 -dpi 96 -nolisten tcp >/dev/null 2>&1 &
  HELPERS+=($!)
  LINUX_DISPLAY=:$n
  local _
  for _ in $(seq 1 100); do DISPLAY=$LINUX_DISPLAY xdpyinfo >/dev/null 2>&1 && return 0; sleep 0.1; done
  return 1
}

# run_wine NAME [FOLDER]: starts the program in the background; PROGRAM is its wine process.
run_wine() {
  TAMRIK_API_BASE_URL=$WINE_URL "$WINE" "${2:-$FOLDER}/tamrik_pos.exe" >"$WORK/$1.out" 2>&1 </dev/null &
  PROGRAM=$!
}

# close_window ID: Alt+F4 on the focused window, as a cashier closes it.
close_window() {
  xdotool windowfocus --sync "$1" 2>/dev/null
  key alt+F4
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

# login_painted PICTURE VIEW_X VIEW_Y: the sign-in button is in the picture of a window whose view starts
# at VIEW_X VIEW_Y.
login_painted() {
  (($(bright_pixels "$1" "60x20+$((SIGN_IN_BUTTON_X + $2))+$((SIGN_IN_BUTTON_Y + $3))") > 1000))
}

start_two_monitors "$WORK/xorg.log" || { echo "no X server with two monitors (see $WORK/xorg.log)"; exit 1; }
start_backoffice backoffice-wine || { echo "the test back office did not start"; exit 1; }
WINE_CASHIER=$CASHIER WINE_PASSWORD=$PASSWORD
WINE_URL=$URL
mkdir -p "$WINEPREFIX"
"$WINESERVER" -p
"$WINE" wineboot -i >/dev/null 2>&1 </dev/null
# With no window manager wine draws the title bar and frame itself, so the X window is the whole Windows
# window.
"$WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1
# A crash ends the program at once instead of waiting on a dialog box. The program has no console, so
# winedbg would write its backtrace into a console window of its own: it goes to crashes.txt instead.
CRASHES=$WORK/crashes.txt
"$WINE" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
"$WINE" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /f \
  /d "C:\\windows\\system32\\cmd.exe /c C:\\windows\\system32\\winedbg.exe --auto %ld %ld >>$("$WINE" winepath -w "$CRASHES" 2>/dev/null)" \
  >/dev/null 2>&1
"$WINE" "$TOOLS/add_file_printer.exe" "Receipt Printer" "$PRINTER_FILE" || fail printer "add_file_printer failed"

# --- the window, shown with its first frame, and the painted login ---
window="" linux_window=""
started=$(date +%s%N)
run_wine first-run
if window=$(wait_window "$TITLE" 120); then
  shot "$window" "$WORK/first-sight.png"
  # The view, not the frame wine draws around it.
  expect shown-after-first-frame "the view was blank when the window appeared" \
    test "$(distinct_colours "$WORK/first-sight.png" "1272x693+$WINE_VIEW_X+$WINE_VIEW_Y")" -gt 1
  # wine may map the window before it has moved and sized it.
  for _ in $(seq 1 50); do [ "$(geometry "$window")" = "10 10 1280 720" ] && break; sleep 0.1; done
  expect window-geometry "at $(geometry "$window") instead of 10 10 1280 720" \
    test "$(geometry "$window")" = "10 10 1280 720"
  painted=""
  for _ in $(seq 1 600); do
    shot "$window" "$WORK/login.png"
    login_painted "$WORK/login.png" "$WINE_VIEW_X" "$WINE_VIEW_Y" && { painted=$(date +%s%N); break; }
    sleep 0.1
  done
  if [ -n "$painted" ]; then
    pass login-painted
    echo "start-up to the painted login: $(((painted - started) / 1000000)) ms"
  else
    fail login-painted "no sign-in button (see $WORK/login.png)"
  fi
else
  fail window "no window titled $TITLE"
fi

if [ "$SCOPE" = all ]; then
  # --- the same sale on wine and on Linux, through to the receipt ---
  start_linux_display || fail linux-display "no second X server for the Linux run"
  start_backoffice backoffice-linux || fail linux-backoffice "the second back office did not start"
  mkdir -p "$WORK/linux-spool" "$WORK/linux-home"
  DISPLAY=$LINUX_DISPLAY HOME=$WORK/linux-home XDG_CONFIG_HOME=$WORK/linux-home/.config \
    XDG_DATA_HOME=$WORK/linux-home/.local/share XDG_RUNTIME_DIR=$WORK/linux-home QT_QPA_PLATFORM=xcb \
    ASAN_OPTIONS=detect_leaks=0 TAMRIK_RAW_SPOOL_DIR=$WORK/linux-spool TAMRIK_API_BASE_URL=$URL \
    "$LINUX/tamrik_pos" >"$WORK/linux.out" 2>&1 </dev/null &
  LINUX_PROGRAM=$!
  linux_window=$(DISPLAY=$LINUX_DISPLAY wait_window "$TITLE" 120) &&
    DISPLAY=$LINUX_DISPLAY xdotool windowsize "$linux_window" $CLIENT_SIZE
  # The taps go to both programs at once: the Linux one must show its login first too. Its window is the
  # view alone, without the frame wine draws.
  for _ in $(seq 1 600); do
    DISPLAY=$LINUX_DISPLAY shot "${linux_window:-0}" "$WORK/linux-login.png" 2>/dev/null &&
      login_painted "$WORK/linux-login.png" 0 0 &&
      break
    sleep 0.1
  done
  CASHIER=$WINE_CASHIER PASSWORD=$WINE_PASSWORD
  TARGETS=("$DISPLAY ${window:-0} wine $WINE_VIEW_X $WINE_VIEW_Y" "$LINUX_DISPLAY ${linux_window:-0} linux 0 0")
  sell_one_product "$WORK/sale"
  for _ in $(seq 1 300); do [ -s "$PRINTER_FILE" ] && break; sleep 0.1; done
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

  # --- the customer display, a second top-level window showing the order ---
  if [ -n "$window" ]; then
    check_customer_display "$window" "$WORK/display"
  else
    fail customer-display-window "no program window"
  fi

fi

# --- closed: exit code 0 ---
close_window "$window"
wait_exit "$PROGRAM" 60
expect exit-zero-after-close "exit code $EXIT_CODE" test "$EXIT_CODE" = 0

# --- started again: still signed in, the token sealed ---
if [ "$SCOPE" = all ]; then
  logins_before=$(grep -c "POST /api/v1/auth/login" "$WORK/backoffice-wine.log")
  run_wine second-run
  if window=$(wait_window "$TITLE" 120); then
    # The selling screen, not the login screen: most of the window differs from the login's picture.
    for _ in $(seq 1 120); do
      shot "$window" "$WORK/second-run.png"
      (($(differing_pixels "$WORK/login.png" "$WORK/second-run.png") > 400000)) && break
      sleep 0.5
    done
    expect still-signed-in "the login screen came back or it signed in again (see $WORK/second-run.png)" \
      test "$(grep -c "POST /api/v1/auth/login" "$WORK/backoffice-wine.log")" = "$logins_before" -a \
      "$(differing_pixels "$WORK/login.png" "$WORK/second-run.png")" -gt 400000
    close_window "$window"
    wait_exit "$PROGRAM" 60
  else
    fail still-signed-in "no window on the second start"
  fi
  store=$(find "$WINEPREFIX/drive_c/users" -name secure_store.dat | head -1)
  expect store-written "no secure_store.dat in the prefix" test -s "$store"
  expect no-plain-token "a token stands in plain text under the user's folder" \
    bash -c "! grep -rlaE 'access-|refresh-' '$WINEPREFIX/drive_c/users' && \
      ! grep -rlaP 'a\x00c\x00c\x00e\x00s\x00s\x00-|r\x00e\x00f\x00r\x00e\x00s\x00h\x00-' '$WINEPREFIX/drive_c/users'"

fi

# --- the Qt pieces under the runner's message loop, and the DPAPI secure storage ---
mkdir -p "$WORK/qt-tests"
cp -r "$FOLDER"/. "$WORK/qt-tests/"
for test in qt_message_loop_test qt_dpapi_secure_storage_test; do
  if [ -f "$PROGRAM_BUILD/$test.exe" ]; then
    cp "$PROGRAM_BUILD/$test.exe" "$WORK/qt-tests/"
    "$WINE" "$WORK/qt-tests/$test.exe" >"$WORK/$test.out" 2>&1 </dev/null
    rc=$?
    expect "$test" "exit code $rc ($(tail -3 "$WORK/$test.out" | tr '\n' ' '))" test "$rc" = 0
  else
    fail "$test" "not built"
  fi
done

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

# --- no run crashed: wine wrote no unhandled exception into any log ---
crashed=$(grep -lE "^(wine: )?Unhandled " "$WORK"/*.out 2>/dev/null | xargs -r -n1 basename | tr '\n' ' ')
expect no-crash "crashed: $crashed(backtraces in $CRASHES)" test -z "$crashed"

summary
