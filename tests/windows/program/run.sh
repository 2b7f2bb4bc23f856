# shellcheck shell=bash
# Running the program under wine against the test back office: the program's folder, the wine prefix, the
# back office, the program's start and end. Sourced with the arguments of the script that sources it:
#   <Windows program build> <Linux build> <Win32 test build> <work folder>
# Its functions need checks.sh and x11.sh.
PROGRAM_BUILD=$(realpath "$1")
TOOLS=$(realpath "$3")
. "$(dirname "${BASH_SOURCE[0]}")/session.sh" "$2" "$4"
# The program's folder as it ships.
FOLDER=$WORK/TamrikPOS
cp -r "$PROGRAM_BUILD/TamrikPOS" "$FOLDER"
WINE_LOADER=/usr/lib/wine/wine64
# A wine call in the foreground ends within WINE_CALL_SECONDS (120 unless given); run_wine starts the
# program itself, in the background, without a limit.
WINE=wine_call
wine_call() { timeout -k 5 "${WINE_CALL_SECONDS:-120}" "$WINE_LOADER" "$@"; }
WINESERVER=/usr/lib/wine/wineserver
export WINEPREFIX=$WORK/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
PRINTER_FILE=$WORK/wine-receipt.prn
CRASHES=$WORK/crashes.txt
# Where the program's view starts in its window: the Win32 frame and title bar at 96 DPI.
WINE_VIEW_X=4
WINE_VIEW_Y=23

trap 'cleanup; "$WINESERVER" -k 2>/dev/null' EXIT

# run_wine NAME [FOLDER]: starts the program in the background, with a stall watch on its replies;
# PROGRAM is its wine process, the program the waits on DISPLAY wait on, PROGRAM_LOG its log.
run_wine() {
  PROGRAM_LOG=$WORK/$1.out
  TAMRIK_API_BASE_URL=$WINE_URL "$WINE_LOADER" "${2:-$FOLDER}/tamrik_pos.exe" >"$PROGRAM_LOG" 2>&1 </dev/null &
  PROGRAM=$!
  X_PROGRAM[$DISPLAY]="$PROGRAM $WORK/$1.out"
  watch_stalls "$PROGRAM" "$WINE_URL" "$1" &
  HELPERS+=($!)
}

# close_window ID: Alt+F4 on the window, as a cashier closes it: a click on its title bar first makes it the
# active window, which X focus alone does not under wine (the customer display, shown after it, would take
# the keys).
close_window() {
  click "$1" 300 10
  xdotool windowfocus --sync "$1" 2>/dev/null
  key alt+F4
}

# close_program WINDOW [SECONDS]: closes the program's window and waits up to SECONDS (60 unless given) for
# its end (wait_exit).
close_program() {
  close_window "$1"
  wait_exit "$PROGRAM" "${2:-60}"
}

# exit_report [LOG]: how the program's exit went, from its log (PROGRAM_LOG unless given): whether the close
# reached its window, where its shutdown was, and, when it did not end, the log's last lines.
exit_report() {
  local log=${1:-$PROGRAM_LOG}
  if grep -q '^\[shutdown\] the close reached the window' "$log"; then
    echo -n "the close reached the window"
  else
    echo -n "the close never reached the window"
  fi
  echo -n ", its last shutdown line: $(grep '^\[shutdown\]' "$log" | tail -1)"
  ((EXIT_CODE == 124)) && echo -n "; it did not end, its log ending: $(tail -n 12 "$log" | tr '\n' '|')"
  echo
}

# expect_exit_zero NAME: the program ended with code 0 after close_program.
expect_exit_zero() {
  expect "$1" "exit code $EXIT_CODE after $EXIT_MS ms: $(exit_report)" test "$EXIT_CODE" = 0
}

# prepare_prefix: a new wine prefix for the program: no window manager, crashes logged to CRASHES.
prepare_prefix() {
  mkdir -p "$WINEPREFIX"
  "$WINESERVER" -p
  WINE_CALL_SECONDS=300 "$WINE" wineboot -i >/dev/null 2>&1 </dev/null
  # With no window manager wine draws the title bar and frame itself, so the X window is the whole Windows
  # window.
  "$WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1
  # A crash ends the program at once instead of waiting on a dialog box. The program has no console, so
  # winedbg would write its backtrace into a console window of its own: it goes to crashes.txt instead.
  "$WINE" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
  "$WINE" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /f \
    /d "C:\\windows\\system32\\cmd.exe /c C:\\windows\\system32\\winedbg.exe --auto %ld %ld >>$("$WINE" winepath -w "$CRASHES" 2>/dev/null)" \
    >/dev/null 2>&1
}
