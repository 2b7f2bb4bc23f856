# shellcheck shell=bash
# The Linux run of the program beside the one under test: the same build for Linux in an X server of its
# own, against a back office of its own, its window given the Windows client area's size. Needs session.sh,
# x11.sh and sale.sh.

# A second X server of its own for the Linux run; sets LINUX_DISPLAY.
start_linux_display() {
  start_x_server "$WORK/$1-xvfb.out" Xvfb -screen 0 1920x1080x24 -dpi 96 -nolisten tcp && LINUX_DISPLAY=$X_DISPLAY
}

# start_linux_twin [NAME]: the X server, the back office and the program, named NAME (linux unless given):
# its log NAME.out, its spool folder NAME-spool; sets LINUX_PROGRAM and linux_window, and waits for its
# login.
start_linux_twin() {
  local name=${1:-linux}
  linux_window=""
  if ! start_linux_display "$name"; then
    fail "$name-display" "no second X server for the Linux run (see $WORK/$name-xvfb.out)"
    return 1
  fi
  start_backoffice "backoffice-$name" || fail "$name-backoffice" "the second back office did not start"
  mkdir -p "$WORK/$name-spool" "$WORK/$name-home"
  DISPLAY=$LINUX_DISPLAY HOME=$WORK/$name-home XDG_CONFIG_HOME=$WORK/$name-home/.config \
    XDG_DATA_HOME=$WORK/$name-home/.local/share XDG_RUNTIME_DIR=$WORK/$name-home QT_QPA_PLATFORM=xcb \
    ASAN_OPTIONS=detect_leaks=0 TAMRIK_RAW_SPOOL_DIR=$WORK/$name-spool TAMRIK_API_BASE_URL=$URL \
    "$LINUX/tamrik_pos" >"$WORK/$name.out" 2>&1 </dev/null &
  LINUX_PROGRAM=$!
  X_PROGRAM[$LINUX_DISPLAY]="$LINUX_PROGRAM $WORK/$name.out"
  local -x DISPLAY=$LINUX_DISPLAY
  if ! linux_window=$(wait_window "$TITLE" 120); then
    fail "$name-window" "$(what_ended || echo "no window titled $TITLE in 120 s")"
    return 1
  fi
  xdotool windowsize "$linux_window" $CLIENT_SIZE
  # The taps go to both programs at once: the Linux one must show its login first too. Its window is the
  # view alone, without the frame wine draws.
  wait_until 60 "the Linux run's login" shows_login_at "$linux_window" "$WORK/$name-login.png" 0 0 ||
    fail "$name-login" "$(what_ended || echo "no sign-in button in 60 s (see $WORK/$name-login.png)")"
}
