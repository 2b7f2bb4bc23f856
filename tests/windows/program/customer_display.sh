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

# check_sale_after_display WINDOW PICTURE_PREFIX: with the display open and a product in the cart, the
# display is closed from its settings, the printer settings are saved (each save makes a new printer) and
# the sale is issued: its receipt reaches the file-port printer, on the cashier window's channel. The
# display stays saved on. Ends on the selling screen.
check_sale_after_display() {
  local W=$1 OX=$WINE_VIEW_X OY=$WINE_VIEW_Y S=100 decoded
  tap 185 22 # the customer display's settings
  sleep 3
  tap 86 179 # close
  WAIT_STEP=0.2 wait_until 10 "the customer display to close" no_window_titled "$DISPLAY_TITLE"
  expect customer-display-closed "the display stayed open (see $2-closed.png)" test -z "$(windows_titled "$DISPLAY_TITLE")"
  shot "$W" "$2-closed.png"
  back
  printer_settings
  save_printer_settings "$2-printer-saved.png"
  rm -f "$PRINTER_FILE"
  tap 1032 618 # to payment
  sleep 5
  tap 170 658 # issue and print the receipt
  if wait_file "$PRINTER_FILE" 30; then
    decoded=$(QT_QPA_PLATFORM=offscreen "$LINUX/escpos2png" "$PRINTER_FILE" "$2-receipt.png" 2>&1)
    # A whole receipt: it ends with the sale's tax QR code.
    expect receipt-after-display-closed "the printer was given no receipt with its QR code: $decoded" \
      test -n "$(qr_fields "$2-receipt.png")"
  else
    shot "$W" "$2-issued.png"
    fail receipt-after-display-closed "nothing reached $PRINTER_FILE (see $2-issued.png and the program's log)"
  fi
  tap 636 625 # "new sale"
  sleep 1
}
