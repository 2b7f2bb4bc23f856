# shellcheck shell=bash
# Running the program under wine against the test back office: the program's folder, the wine prefix, the
# back office, the program's start and end. Sourced with the arguments of the script that sources it:
#   <Windows program build> <Linux build> <Win32 test build> <work folder>
# Its functions need checks.sh and x11.sh.
PROGRAM_BUILD=$(realpath "$1")
LINUX=$(realpath "$2")
TOOLS=$(realpath "$3")
rm -rf "$4"
mkdir -p "$4"
WORK=$(realpath "$4")
# The program's folder as it ships.
FOLDER=$WORK/TamrikPOS
cp -r "$PROGRAM_BUILD/TamrikPOS" "$FOLDER"
WINE=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver
export WINEPREFIX=$WORK/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
TITLE="Tamrik POS"
PRINTER_FILE=$WORK/wine-receipt.prn
CRASHES=$WORK/crashes.txt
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

# run_wine NAME [FOLDER]: starts the program in the background, with a stall watch on its replies;
# PROGRAM is its wine process.
run_wine() {
  TAMRIK_API_BASE_URL=$WINE_URL "$WINE" "${2:-$FOLDER}/tamrik_pos.exe" >"$WORK/$1.out" 2>&1 </dev/null &
  PROGRAM=$!
  watch_stalls "$PROGRAM" "$WINE_URL" "$1" &
  HELPERS+=($!)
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

# login_painted PICTURE VIEW_X VIEW_Y [SCALE]: the sign-in button is in the picture of a window whose view
# starts at VIEW_X VIEW_Y, SCALE percent of logical pixels (100 unless given).
login_painted() {
  local s=${4:-100}
  (($(bright_pixels "$1" "$((60 * s / 100))x$((20 * s / 100))+$((SIGN_IN_BUTTON_X * s / 100 + $2))+$((SIGN_IN_BUTTON_Y * s / 100 + $3))") > 1000 * s * s / 10000))
}

# prepare_prefix: a new wine prefix for the program: no window manager, crashes logged to CRASHES.
prepare_prefix() {
  mkdir -p "$WINEPREFIX"
  "$WINESERVER" -p
  "$WINE" wineboot -i >/dev/null 2>&1 </dev/null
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
