# shellcheck shell=bash
# X11 helpers over xdotool, xwininfo and ImageMagick for the windows of the program under test.

# Every X client gives up after X_CALL_SECONDS: a server or a window that stops answering holds no check.
X_CALL_SECONDS=20
xdotool() { timeout -k 5 "$X_CALL_SECONDS" xdotool "$@"; }
xwininfo() { timeout -k 5 "$X_CALL_SECONDS" xwininfo "$@"; }
xdpyinfo() { timeout -k 5 "$X_CALL_SECONDS" xdpyinfo "$@"; }
xrandr() { timeout -k 5 "$X_CALL_SECONDS" xrandr "$@"; }
import() { timeout -k 5 "$X_CALL_SECONDS" import "$@"; }

# The viewable top-level windows titled exactly $1, one id a line.
windows_titled() {
  local id
  for id in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
    xwininfo -id "$id" 2>/dev/null | grep -q "Map State: IsViewable" && echo "$id"
  done
}

first_window_titled() { windows_titled "$1" | head -1 | grep .; }
no_window_titled() { [ -z "$(windows_titled "$1")" ]; }

# wait_window TITLE SECONDS: prints the first viewable window's id, fails when none shows in time or what it
# waits on has ended (wait_until).
wait_window() { WAIT_STEP=0.05 wait_until "$2" "a window titled $1 on $DISPLAY" first_window_titled "$1"; }

# "x y width height" of a window on the screen.
geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /^ *Width:/ {w=$NF} /^ *Height:/ {h=$NF} END {print x, y, w, h}'
}

# has_geometry WINDOW "X Y WIDTH HEIGHT"
has_geometry() { [ "$(geometry "$1")" = "$2" ]; }

# shot WINDOW PICTURE. Without a window's id import would wait for a click on one.
shot() { [ -n "$1" ] && [ "$1" != 0 ] && import -silent -window "$1" "$2"; }

# bright_pixels PICTURE WxH+X+Y: how many pixels of the region are near white.
bright_pixels() {
  convert "$1" -crop "$2" +repage -colorspace Gray -threshold 85% -format '%[fx:round(mean*w*h)]' info:
}

# dark_pixels PICTURE WxH+X+Y: how many pixels of the region are near black.
dark_pixels() {
  convert "$1" -crop "$2" +repage -colorspace Gray -threshold 40% -negate -format '%[fx:round(mean*w*h)]' info:
}

# differing_pixels PICTURE PICTURE: how many pixels differ between two pictures of one size.
differing_pixels() { compare -metric AE "$1" "$2" null: 2>&1; }

# distinct_colours PICTURE [WxH+X+Y]: 1 for a blank picture (or region).
distinct_colours() { convert "$1" ${2:+-crop "$2" +repage} -format '%k' info:; }

# click WINDOW X Y: a tap at a point of the window.
click() {
  xdotool mousemove --window "$1" "$2" "$3" click 1
  sleep 0.3
}

type_text() {
  xdotool type --delay 30 "$1"
}

key() { xdotool key "$@"; }
