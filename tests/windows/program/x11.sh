# shellcheck shell=bash
# X11 helpers over xdotool, xwininfo and ImageMagick for the windows of the program under test.

# The viewable top-level windows titled exactly $1, one id a line.
windows_titled() {
  local id
  for id in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
    xwininfo -id "$id" 2>/dev/null | grep -q "Map State: IsViewable" && echo "$id"
  done
}

# wait_window TITLE SECONDS: prints the first viewable window's id, fails when none shows in time.
wait_window() {
  local deadline=$((SECONDS + $2)) id
  while ((SECONDS < deadline)); do
    id=$(windows_titled "$1" | head -1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.05
  done
  return 1
}

# "x y width height" of a window on the screen.
geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /^ *Width:/ {w=$NF} /^ *Height:/ {h=$NF} END {print x, y, w, h}'
}

# A window whose program crashed can hold import for good: a shot gives up after a while.
shot() { timeout 20 import -silent -window "$1" "$2"; }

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
