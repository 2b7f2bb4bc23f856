# shellcheck shell=bash
# start_two_monitors LOG: an X server of its own with the cashier's monitor (1920x1080 at 0,0) and the
# customer display's (1024x768 at 1920,0), at 96 DPI; exports DISPLAY.
# Xvfb cannot do this: its Xinerama screens all start at 0,0, and wine reads Xinerama only for the
# primary monitor.
start_two_monitors() {
  start_x_server "$1.out" Xorg -config "$HERE/program/two_monitors.conf" -nolisten tcp -novtswitch -sharevts \
    -dpi 96 -logfile "$1" || return 1
  export DISPLAY=$X_DISPLAY
  xrandr --newmode customer 65.00 1024 1048 1184 1344 768 771 777 806 &&
    xrandr --addmode DUMMY1 customer &&
    xrandr --output DUMMY1 --mode customer --right-of DUMMY0 &&
    [ "$(xrandr --listmonitors | head -1)" = "Monitors: 2" ]
}
