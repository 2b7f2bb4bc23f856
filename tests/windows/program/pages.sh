# shellcheck shell=bash
# visit_every_page WINDOW PICTURE_PREFIX: opens every page the header and the hub offer, keeps a picture of
# each and checks that each one replaced the screen it was opened from; on the way it creates one return of
# the sale made earlier. Starts and ends on the selling screen.
PAGE_CHANGED_PIXELS=40000

# page NAME X Y FROM: taps X Y and keeps the page's picture as $PAGES-NAME.png, which must differ from FROM.
page() {
  tap "$2" "$3"
  sleep 2.5
  shot "$W" "$PAGES-$1.png"
  local changed
  changed=$(differing_pixels "$4" "$PAGES-$1.png")
  expect "page-$1" "only $changed pixels changed from $(basename "$4") (see $PAGES-$1.png)" \
    test "$changed" -gt "$PAGE_CHANGED_PIXELS"
}

back() {
  tap 1246 20 # the back arrow, where the records pages' inset and the other pages both have it
  sleep 1.5
}

visit_every_page() {
  local W=$1 OX=$WINE_VIEW_X OY=$WINE_VIEW_Y S=100 PAGES=$2 hub tile crm list
  shot "$W" "$PAGES-selling.png"
  page sales 302 22 "$PAGES-selling.png"
  page sale-details "${SALES_FIRST_ROW[@]}" "$PAGES-sales.png"
  page return 778 77 "$PAGES-sale-details.png"
  tap 34 90 # one of the sold product back
  sleep 1
  local returns_before
  returns_before=$(grep -c "POST /api/v1/returns" "$WORK/backoffice-wine.log")
  page return-created 636 658 "$PAGES-return.png"
  expect return-created "the back office had no new return" \
    test "$(grep -c "POST /api/v1/returns" "$WORK/backoffice-wine.log")" -gt "$returns_before"
  back
  back
  page shift-log 341 22 "$PAGES-selling.png"
  back
  page printer-settings 224 22 "$PAGES-selling.png"
  back
  page customer-display-settings 185 22 "$PAGES-selling.png"
  back
  page hub 380 22 "$PAGES-selling.png"
  hub=$PAGES-hub.png
  for tile in "products 1147 480" "categories 945 480" "stock 744 480" "branches 542 480" "returns 139 480" \
    "customers 1147 645" "e-invoicing 945 645" "kitchen-display 542 645"; do
    # shellcheck disable=SC2086
    page $tile "$hub"
    back
  done
  page customer-relations 744 645 "$hub"
  crm=$PAGES-customer-relations.png
  for list in "follow-ups 1120 100" "appointments 797 100" "memberships 472 100" "potential-customers 152 100"; do
    # shellcheck disable=SC2086
    page $list "$crm"
    back
  done
  back
  tap 1159 181 # to the selling screen
  sleep 2
}
