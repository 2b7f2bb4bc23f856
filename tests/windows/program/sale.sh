# shellcheck shell=bash
# The cashier's taps, made on several programs at once, at points of the program's view: the client area
# of the 1280x720 Windows window at 96 DPI, 1272x693 (the Linux window is given that size too).
# TARGETS holds "display window name x y" for each, x y being where the view starts in the X window.
TARGETS=()
CLIENT_SIZE="1272 693"

# each COMMAND ARGS...: runs the command once per target, with DISPLAY, W (the window), NAME and the
# view's offset OX OY set.
each() {
  local target display window name ox oy
  for target in "${TARGETS[@]}"; do
    read -r display window name ox oy <<<"$target"
    DISPLAY=$display W=$window NAME=$name OX=$ox OY=$oy "$@"
  done
}

tap() { xdotool mousemove --window "$W" $(($1 + ${OX:-0})) $(($2 + ${OY:-0})) click 1; }
scroll_down() { xdotool mousemove --window "$W" $(($1 + ${OX:-0})) $(($2 + ${OY:-0})) click --repeat "$3" --delay 40 5; }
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

# selling_shown: the target shows the selling screen, whose open-shift button's dark text stands at the
# view's top left; the splash, the login, the loading spinner and the error view have none there.
selling_shown() {
  local picture
  picture=$(mktemp --suffix=.png)
  shot "$W" "$picture" && (($(dark_pixels "$picture" "120x24+$((45 + OX))+$((10 + OY))") > 100))
  local shown=$?
  rm -f "$picture"
  return $shown
}

# wait_for_selling SECONDS: each target waits for its selling screen. Under wine a reply sometimes stalls
# in the middle of its body until the request's time-out, and the catalog's first load then shows its error
# view: a target still without the selling screen after SECONDS taps the view's retry button once, as a
# cashier would, and says so.
wait_for_selling() {
  local deadline=$((SECONDS + $1)) retried=""
  until selling_shown; do
    if ((SECONDS >= deadline)); then
      [ -n "$retried" ] && return 1
      echo "note: $NAME had no selling screen $1 s after signing in (see its log); retrying the catalog's load"
      tap 632 401
      retried=yes
      deadline=$((SECONDS + $1))
    fi
    sleep 0.5
  done
}

# sell_one_product PICTURE_PREFIX: signs in as the demo cashier, opens a shift with an empty drawer,
# turns the cash drawer on in the printer settings, puts one product in the cart by tapping its card
# and issues the receipt. The receipt's time is the same second on every target.
sell_one_product() {
  each tap 636 368
  each write "$CASHIER"
  each tap 636 426
  each write "$PASSWORD"
  each tap 636 525 # sign in
  each wait_for_selling 30
  settle 2 "$1-signed-in"
  each tap 105 22 # open shift
  settle 3 "$1-shift-dialog"
  each tap 531 445
  settle 4 "$1-shift-open"
  each tap 224 22 # printer settings
  settle 4 "$1-printer-settings"
  each tap 916 519 # open the cash drawer on sale
  each scroll_down 640 400 15
  settle 2
  each tap 642 646 # save
  settle 4 "$1-drawer-saved"
  each tap 123 290 # the left card of the first row: fresh orange juice, no options
  settle 3 "$1-in-cart"
  each tap 1032 618 # to payment
  settle 5 "$1-checkout"
  at_second_start
  each tap 170 658 # issue and print the receipt
  settle 6 "$1-issued"
}
