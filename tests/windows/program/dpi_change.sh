# shellcheck shell=bash
# check_dpi_change WINDOW: the program's window, showing its login at 96 DPI, is told that its DPI changed
# to 120 with a rectangle of 125 % suggested, as when it moves to a monitor of that scale, and then back
# to 96 with its first rectangle. Each time the window takes the rectangle, the view fills exactly the new
# client area and the login is painted in its middle. Wine has one DPI for every monitor, so the program's
# scale stays at 100 %: the view only grows and shrinks. Needs scaled.sh.

# dpi_changed NAME WINDOW DPI "X Y W H": sends the change and checks the window follows it.
dpi_changed() {
  # shellcheck disable=SC2086 # the rectangle is four words
  if "$WINE" "$TOOLS/dpi_change.exe" "$TITLE" "$3" $4 >/dev/null 2>&1; then
    shows_login "$1" "$2" "$4" 100
  else
    fail "$1" "the window was not told of the DPI change"
  fi
}

check_dpi_change() {
  dpi_changed dpi-changed-to-120 "$1" 120 "10 10 1600 900"
  dpi_changed dpi-changed-back-to-96 "$1" 96 "10 10 1280 720"
}
