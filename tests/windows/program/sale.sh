# shellcheck shell=bash
# The cashier's taps, made on several programs at once, at points of the program's view in logical pixels:
# the client area of the 1280x720 Windows window at 96 DPI, 1272x693 (the Linux window is given that size
# too). TARGETS holds "display window name x y [scale]" for each, x y being where the view starts in the X
# window and scale the view's percentage of logical to physical pixels (100 unless given).
TARGETS=()
CLIENT_SIZE="1272 693"

# each COMMAND ARGS...: runs the command once per target, with DISPLAY, W (the window), NAME, the view's
# offset OX OY and its scale S set. A target whose program or X server has ended fails once, as NAME-ended,
# and is left out from then on.
declare -gA ENDED_TARGETS=()
each() {
  local target display window name ox oy scale ended
  for target in "${TARGETS[@]}"; do
    read -r display window name ox oy scale <<<"$target"
    [ -n "${ENDED_TARGETS[$name]:-}" ] && continue
    if ended=$(DISPLAY=$display what_ended); then
      ENDED_TARGETS[$name]=yes
      fail "$name-ended" "$ended"
      continue
    fi
    DISPLAY=$display W=$window NAME=$name OX=$ox OY=$oy S=${scale:-100} "$@"
  done
}

# at X Y: the point of the view, in the window's pixels.
at() { echo $((${OX:-0} + $1 * ${S:-100} / 100)) $((${OY:-0} + $2 * ${S:-100} / 100)); }
# shellcheck disable=SC2046 # at gives two words
tap() { xdotool mousemove --window "$W" $(at "$1" "$2") click 1; }
# The sales list's first row, below the search field and the status filter with its label.
SALES_FIRST_ROW=(640 254)
# shellcheck disable=SC2046
scroll_down() { xdotool mousemove --window "$W" $(at "$1" "$2") click --repeat "$3" --delay 40 5; }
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

# selling_shown: the target shows the selling screen, whose open-shift button's dark text stands on the
# white header at the view's top left; the splash, the login, the loading spinner and the error view have
# no such text there, and the login's dark orange fills the place.
selling_shown() {
  local picture x y s=${S:-100} region
  picture=$(mktemp --suffix=.png)
  read -r x y < <(at 45 10)
  region="$((120 * s / 100))x$((24 * s / 100))+$x+$y"
  shot "$W" "$picture" && (($(dark_pixels "$picture" "$region") > 100 * s * s / 10000)) &&
    (($(bright_pixels "$picture" "$region") > 1440 * s * s / 10000))
  local shown=$?
  rm -f "$picture"
  return $shown
}

# wait_for_selling: the target waits for its selling screen. When a reply stalled meanwhile (watch_stalls
# saw it), the wait goes on through the request's time-out and the catalog's error view, whose retry button
# it taps, as a cashier would, so that the rest of the run still has a program to drive. No selling screen
# after STALL_AFTER s and no stall seen is a stall too, of a cause unknown: it counts, and fails.
STALL_AFTER=30
STALL_RECOVERY=75
wait_for_selling() {
  local started=$SECONDS stalls_before retried=""
  stalls_before=$(stall_count)
  until selling_shown; do
    what_ended >/dev/null && return 1
    if ((SECONDS - started >= STALL_AFTER)) && [ -z "$retried" ]; then
      if (($(stall_count) > stalls_before)); then
        tap 632 401
      else
        echo "$(date +%s) unknown: $NAME had no selling screen $STALL_AFTER s after signing in, and no reply was seen stalled" >>"$STALL_LOG"
        fail "reply-stall-$NAME" "no selling screen $STALL_AFTER s after signing in, of a cause unknown (see its log)"
      fi
      retried=yes
    fi
    if ((SECONDS - started >= STALL_RECOVERY)); then
      echo "$NAME still had no selling screen after $STALL_RECOVERY s"
      return 1
    fi
    sleep 0.5
  done
}

# sign_in PICTURE_PREFIX: every target signs in as the demo cashier and waits for its selling screen.
sign_in() {
  each tap 636 333
  each write "$CASHIER"
  each tap 636 426
  each write "$PASSWORD"
  each tap 636 560 # sign in
  each wait_for_selling
  settle 2 "$1-signed-in"
}

# open_shift PICTURE_PREFIX: with an empty drawer.
open_shift() {
  each tap 105 22
  settle 3 "$1-shift-dialog"
  each tap 531 445
  settle 4 "$1-shift-open"
}

# sell_first_card PICTURE_PREFIX: puts one product in the cart by tapping its card and issues the receipt,
# in the same wall-clock second on every target.
sell_first_card() {
  each tap 123 290 # the left card of the first row: fresh orange juice, no options
  settle 3 "$1-in-cart"
  each tap 1032 618 # to payment
  settle 5 "$1-checkout"
  at_second_start
  each tap 170 658 # issue and print the receipt
  settle 6 "$1-issued"
}

# sell_one_product PICTURE_PREFIX: signs in, opens a shift, turns the cash drawer on in the printer settings
# and sells one product.
sell_one_product() {
  sign_in "$1"
  open_shift "$1"
  each tap 224 22 # printer settings
  settle 4 "$1-printer-settings"
  each tap 916 519 # open the cash drawer on sale
  each scroll_down 640 400 15
  settle 2
  each tap 642 646 # save
  settle 4 "$1-drawer-saved"
  sell_first_card "$1"
}
