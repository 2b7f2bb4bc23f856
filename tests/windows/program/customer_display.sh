# shellcheck shell=bash
# check_customer_display WINDOW PICTURE_PREFIX: from the customer-display settings the display opens as a
# second top-level window on the second monitor, and shows the order as the cashier adds to it. Starts
# where the sale ended, with its receipt open.
DISPLAY_TITLE="شاشة العميل — تمريك"

check_customer_display() {
  local W=$1 OX=$WINE_VIEW_X OY=$WINE_VIEW_Y display changed x
  tap 636 625 # "new sale": the open receipt would take the next tap
  sleep 2
  tap 185 22 # the customer display's settings
  sleep 3
  tap 1228 95 # on
  tap 690 177 # open on the second screen
  if ! display=$(wait_window "$DISPLAY_TITLE" 60); then
    shot "$W" "$2-settings.png"
    fail customer-display-window "no second window titled $DISPLAY_TITLE (see $2-settings.png)"
    return
  fi
  pass customer-display-window
  # The whole window fills the second monitor, title bar included. Qt places a window's visible frame: its
  # side and bottom borders, invisible on Windows 10 and later, are those wine draws past the monitor.
  local expected="$((1920 - WINE_VIEW_X)) 0 $((1024 + 2 * WINE_VIEW_X)) $((768 + WINE_VIEW_X))"
  expect customer-display-on-second-monitor "at $(geometry "$display") instead of $expected" \
    test "$(geometry "$display")" = "$expected"
  tap 1258 24 # back to selling
  sleep 3
  shot "$display" "$2-empty.png"
  tap 123 290 # a product into the cart
  sleep 3
  shot "$display" "$2-order.png"
  changed=$(differing_pixels "$2-empty.png" "$2-order.png")
  expect customer-display-shows-order "only $changed pixels changed when the order did (see $2-*.png)" \
    test "$changed" -gt 1000
}
