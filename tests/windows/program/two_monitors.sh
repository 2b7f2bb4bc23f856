# shellcheck shell=bash
# start_two_monitors LOG: an X server of its own with the cashier's monitor (1920x1080 at 0,0) and the
# customer display's (1024x768 at 1920,0), at 96 DPI; exports DISPLAY and adds the server to HELPERS.
# Xvfb cannot do this: its Xinerama screens all start at 0,0, and wine reads Xinerama only for the
# primary monitor.
start_two_monitors() {
  local n=60 _
  while [ -e /tmp/.X$n-lock ]; do n=$((n + 1)); done
  Xorg ":$n" -config "$HERE/program/two_monitors.conf" -noreset -nolisten tcp -novtswitch -sharevts -dpi 96 \
    -logfile "$1" >/dev/null 2>&1 </dev/null &
  HELPERS+=($!)
  export DISPLAY=:$n
  for _ in $(seq 1 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  xrandr --newmode customer 65.00 1024 1048 1184 1344 768 771 777 806 &&
    xrandr --addmode DUMMY1 customer &&
    xrandr --output DUMMY1 --mode customer --right-of DUMMY0 &&
    [ "$(xrandr --listmonitors | head -1)" = "Monitors: 2" ]
}
