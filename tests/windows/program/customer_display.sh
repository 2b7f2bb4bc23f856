# shellcheck shell=bash
# check_customer_display WINDOW PICTURE_PREFIX: from the customer-display settings the display opens as a
# second top-level window on the second monitor, is kept on when the settings are saved, and shows the
# order as the cashier adds to it. Starts and ends on the selling screen.
DISPLAY_TITLE="شاشة العميل — تمريك"

# on_second_monitor DISPLAY_WINDOW: the whole window fills the second monitor, title bar included. Qt
# places a window's visible frame: its side and bottom borders, invisible on Windows 10 and later, are
# those wine draws past the monitor.
on_second_monitor() {
  local expected="$((1920 - WINE_VIEW_X)) 0 $((1024 + 2 * WINE_VIEW_X)) $((768 + WINE_VIEW_X))"
  expect "$2" "at $(geometry "$1") instead of $expected" test "$(geometry "$1")" = "$expected"
}

check_customer_display() {
  local W=$1 OX=$WINE_VIEW_X OY=$WINE_VIEW_Y display changed x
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
  on_second_monitor "$display" customer-display-on-second-monitor
  # Saved on, so that it opens again at the next start; saving opens it anew and goes back to selling.
  tap 36 24
  sleep 4
  if ! display=$(wait_window "$DISPLAY_TITLE" 30); then
    fail customer-display-saved "the display did not open again once its settings were saved"
    return
  fi
  shot "$display" "$2-empty.png"
  tap 123 290 # a product into the cart
  sleep 3
  shot "$display" "$2-order.png"
  changed=$(differing_pixels "$2-empty.png" "$2-order.png")
  expect customer-display-shows-order "only $changed pixels changed when the order did (see $2-*.png)" \
    test "$changed" -gt 1000
}
