# shellcheck shell=bash
# The cashier's taps, made on several programs at once, at points of the program's view in logical pixels:
# the client area of the 1280x720 Windows window at 96 DPI, 1272x693 (the Linux window is given that size
# too). TARGETS holds "display window name x y [scale]" for each, x y being where the view starts in the X
# window and scale the view's percentage of logical to physical pixels (100 unless given).
TARGETS=()
CLIENT_SIZE="1272 693"

# each COMMAND ARGS...: runs the command once per target, with DISPLAY, W (the window), NAME, the view's
# offset OX OY and its scale S set.
each() {
  local target display window name ox oy scale
  for target in "${TARGETS[@]}"; do
    read -r display window name ox oy scale <<<"$target"
    DISPLAY=$display W=$window NAME=$name OX=$ox OY=$oy S=${scale:-100} "$@"
  done
}

# at X Y: the point of the view, in the window's pixels.
at() { echo $((${OX:-0} + $1 * ${S:-100} / 100)) $((${OY:-0} + $2 * ${S:-100} / 100)); }
tap() { xdotool mousemove --window "$W" $(at "$1" "$2") click 1; }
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

# selling_shown: the target shows the selling screen, whose open-shift button's dark text stands at the
# view's top left; the splash, the login, the loading spinner and the error view have none there.
selling_shown() {
  local picture x y s=${S:-100}
  picture=$(mktemp --suffix=.png)
  read -r x y < <(at 45 10)
  shot "$W" "$picture" && (($(dark_pixels "$picture" "$((120 * s / 100))x$((24 * s / 100))+$x+$y") > 100 * s * s / 10000))
  local shown=$?
  rm -f "$picture"
  return $shown
}

# A stall: a target still without its selling screen this long after signing in. Under wine the selling
# screen comes within a few seconds of the sign-in; a reply that stops arriving holds it until the
# request's time-out. STALLS counts them over the run; the run fails on a second one (at_most_one_stall)
# and on any whose cause stall_cause cannot name.
STALL_AFTER=12
STALLS=0
# The longest wait for the selling screen once a stall is seen: the request's time-out of 30 s, the
# catalog's error view and its retry.
STALL_RECOVERY=75

# unread_bytes PORT: the bytes that sit unread in the program's connections to the back office on PORT (the
# program's end has it as the remote port).
unread_bytes() {
  ss -Htn state established "( dport = :$1 )" 2>/dev/null | awk '{sum += $1} END {print sum + 0}'
}

# stall_cause: the cause of a stall of the target's program when one can be named from outside it, else
# nothing. Only wine's program is looked at; WINE_URL names the back office it talks to.
stall_cause() {
  [[ $NAME == wine* ]] || return 0
  local port=${WINE_URL#http://127.0.0.1:} first
  port=${port%%/*}
  first=$(unread_bytes "$port")
  sleep 1
  # Still there a second later: nothing in the program reads them.
  ((first > 0)) && [ "$(unread_bytes "$port")" = "$first" ] &&
    echo "$first bytes of an answer sat unread in the program's socket for a second: wine had not told the program they had come"
}

# wait_for_selling: the target waits for its selling screen. A stall is counted and reported with its cause;
# the wait goes on through the request's time-out, tapping the catalog's retry button on its error view, so
# that the rest of the run still has a program to drive.
wait_for_selling() {
  local started=$SECONDS cause retried=""
  until selling_shown; do
    if ((SECONDS - started >= STALL_AFTER)) && [ -z "${cause+set}" ]; then
      STALLS=$((STALLS + 1))
      cause=$(stall_cause)
      echo "STALL $STALLS: $NAME had no selling screen $STALL_AFTER s after signing in; ${cause:-no cause found} (see its log)"
      [ -n "$cause" ] || fail "reply-stall-$NAME" "a reply stalled and no cause was found (see $NAME's log)"
    fi
    if ((SECONDS - started >= STALL_RECOVERY)); then
      echo "STALL $STALLS: $NAME still had no selling screen after $STALL_RECOVERY s"
      return 1
    fi
    # The catalog's error view, once the stalled request has timed out: its retry button, as a cashier taps it.
    if [ -n "${cause+set}" ] && [ -z "$retried" ] && ((SECONDS - started >= 35)); then
      tap 632 401
      retried=yes
    fi
    sleep 0.5
  done
}

at_most_one_stall() {
  expect at-most-one-stall "$STALLS replies stalled in this run (see the STALL lines)" test "$STALLS" -le 1
}

# sign_in PICTURE_PREFIX: every target signs in as the demo cashier and waits for its selling screen.
sign_in() {
  each tap 636 368
  each write "$CASHIER"
  each tap 636 426
  each write "$PASSWORD"
  each tap 636 525 # sign in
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
