# shellcheck shell=bash
# The cashier's taps on the 1280x720 window, in window coordinates, made on several programs at once:
# TARGETS holds "display window name" for each (the wine run and the Linux run of the same sale).
TARGETS=()

# each COMMAND ARGS...: runs the command once per target, with DISPLAY, W (the window) and NAME set.
each() {
  local target display rest
  for target in "${TARGETS[@]}"; do
    display=${target%% *}
    rest=${target#* }
    DISPLAY=$display W=${rest%% *} NAME=${rest#* } "$@"
  done
}

tap() { xdotool mousemove --window "$W" "$1" "$2" click 1; }
scroll_down() { xdotool mousemove --window "$W" "$1" "$2" click --repeat "$3" --delay 40 5; }
write() { xdotool type --delay 30 "$1"; }
picture() { shot "$W" "$1-$NAME.png"; }

# settle SECONDS [PICTURE_PREFIX]: lets every program catch up, then keeps each one's picture.
settle() {
  sleep "$1"
  [ -z "${2:-}" ] || each picture "$2"
}

# Waits for the start of a wall-clock second, so that taps made now land within the same second.
at_second_start() {
  while ((10#$(date +%N) > 50000000)); do sleep 0.01; done
}

# sell_one_product PICTURE_PREFIX: signs in as the demo cashier, opens a shift with an empty drawer,
# turns the cash drawer on in the printer settings, puts one product in the cart by tapping its card
# and issues the receipt. The receipt's time is the same second on every target.
sell_one_product() {
  each tap 640 382
  each write "$CASHIER"
  each tap 640 440
  each write "$PASSWORD"
  each tap 640 539 # sign in
  settle 8 "$1-signed-in"
  each tap 105 23 # open shift
  settle 3 "$1-shift-dialog"
  each tap 535 459
  settle 4 "$1-shift-open"
  each tap 235 23 # printer settings
  settle 4 "$1-printer-settings"
  each tap 920 519 # open the cash drawer on sale
  each scroll_down 640 400 15
  settle 2
  each tap 647 673 # save
  settle 4 "$1-drawer-saved"
  each tap 125 290 # the first product card: fresh orange juice, no options
  settle 3 "$1-in-cart"
  each tap 1040 645 # to payment
  settle 5 "$1-checkout"
  at_second_start
  each tap 170 685 # issue and print the receipt
  settle 6 "$1-issued"
}
