# shellcheck shell=bash
# The Linux run of the program beside the one under test: the same build for Linux in an X server of its
# own, against a back office of its own, its window given the Windows client area's size. Needs session.sh,
# x11.sh and sale.sh.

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

# start_linux_twin [NAME]: the X server, the back office and the program, named NAME (linux unless given):
# its log NAME.out, its spool folder NAME-spool; sets LINUX_PROGRAM and linux_window, and waits for its
# login.
start_linux_twin() {
  local name=${1:-linux}
  start_linux_display || fail "$name-display" "no second X server for the Linux run"
  start_backoffice "backoffice-$name" || fail "$name-backoffice" "the second back office did not start"
  mkdir -p "$WORK/$name-spool" "$WORK/$name-home"
  DISPLAY=$LINUX_DISPLAY HOME=$WORK/$name-home XDG_CONFIG_HOME=$WORK/$name-home/.config \
    XDG_DATA_HOME=$WORK/$name-home/.local/share XDG_RUNTIME_DIR=$WORK/$name-home QT_QPA_PLATFORM=xcb \
    ASAN_OPTIONS=detect_leaks=0 TAMRIK_RAW_SPOOL_DIR=$WORK/$name-spool TAMRIK_API_BASE_URL=$URL \
    "$LINUX/tamrik_pos" >"$WORK/$name.out" 2>&1 </dev/null &
  LINUX_PROGRAM=$!
  linux_window=$(DISPLAY=$LINUX_DISPLAY wait_window "$TITLE" 120) &&
    DISPLAY=$LINUX_DISPLAY xdotool windowsize "$linux_window" $CLIENT_SIZE
  # The taps go to both programs at once: the Linux one must show its login first too. Its window is the
  # view alone, without the frame wine draws.
  for _ in $(seq 1 600); do
    DISPLAY=$LINUX_DISPLAY shot "${linux_window:-0}" "$WORK/$name-login.png" 2>/dev/null &&
      login_painted "$WORK/$name-login.png" 0 0 &&
      break
    sleep 0.1
  done
}
