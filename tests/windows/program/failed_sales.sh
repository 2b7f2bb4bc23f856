# shellcheck shell=bash
# check_failed_sales WINDOW PICTURE_PREFIX OFFICE: against a back office that refuses every sale (a checkout
# answered 503, every sync 422), a sale is queued, and after five refused syncs the sale moves to the
# failed-sales list: the header's chip opens the failed-sales page, which lists it; its one action, resend
# all, puts the sale back into the queue, sends it again and leaves the page empty. Starts on the login,
# signs in and ends on the selling screen, the sale queued again. OFFICE names the back office's log.
REFUSED_BEFORE_FAILED=5
# The header's sync chip, where the failed-sales chip takes its place once nothing is queued.
SYNC_CHIP=(438 22)

sync_count() { grep -c "POST /api/v1/sales/sync" "$WORK/$1.log"; }

# coloured_pixels PICTURE WxH+X+Y FX: how many pixels of the region the fx expression holds for.
coloured_pixels() { convert "$1" -crop "$2" +repage -fx "$3" -format '%[fx:round(mean*w*h)]' info:; }

check_failed_sales() {
  local W=$1 OX=$WINE_VIEW_X OY=$WINE_VIEW_Y S=100 PAGES=$2 office=$3 x y syncs
  TARGETS=("$DISPLAY $W wine $OX $OY")
  sign_in "$PAGES"
  open_shift "$PAGES"
  sell_first_card "$PAGES"
  tap 636 625 # "new sale": the open receipt would take the next tap
  sleep 1
  # One sync followed the checkout; each tap on the chip sends the queue again, as the 30-s timer does.
  for _ in $(seq 1 $((REFUSED_BEFORE_FAILED + 2))); do
    (($(sync_count "$office") >= REFUSED_BEFORE_FAILED)) && break
    tap "${SYNC_CHIP[@]}"
    sleep 1.5
  done
  sleep 1
  shot "$W" "$PAGES-selling.png"
  read -r x y < <(at 413 10)
  expect failed-sales-chip "no red chip in the header after $(sync_count "$office") refused syncs (see $PAGES-selling.png)" \
    test "$(coloured_pixels "$PAGES-selling.png" "48x24+$x+$y" 'r > 0.7 && g < 0.45 && b < 0.45')" -gt 20
  page failed-sales "${SYNC_CHIP[@]}" "$PAGES-selling.png"
  # The row's red receipt mark, at the start of its line.
  read -r x y < <(at 1207 153)
  expect failed-sales-row "no failed sale on the page after $(sync_count "$office") refused syncs (see $PAGES-failed-sales.png)" \
    test "$(coloured_pixels "$PAGES-failed-sales.png" "40x40+$x+$y" 'r > 0.7 && g < 0.45 && b < 0.45')" -gt 50
  syncs=$(sync_count "$office")
  tap 20 24 # resend all
  sleep 3
  shot "$W" "$PAGES-failed-sales-resent.png"
  # The empty page's green check in the middle.
  read -r x y < <(at 612 333)
  expect failed-sales-resent "no sync after resend all, or the page still lists a sale (see $PAGES-failed-sales-resent.png)" \
    test "$(sync_count "$office")" -gt "$syncs" -a \
    "$(coloured_pixels "$PAGES-failed-sales-resent.png" "48x48+$x+$y" 'g > 0.5 && r < 0.3 && b < 0.5')" -gt 100
  back
}
