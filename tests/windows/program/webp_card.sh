# shellcheck shell=bash
# A WebP product picture on its card, as a shop sees it: a till's first start against a back office that
# serves every product picture as one WebP of a solid purple (#C81EDC); once signed in, the picture box of
# the grid's first card is that purple, which no picture but the decoded WebP puts there. Needs
# coloured_pixels (failed_sales.sh), signed_out_till (scaled.sh) and shows_login_at (session.sh).
WEBP_PURPLE='abs(r - 0.784) < 0.06 && abs(g - 0.118) < 0.06 && abs(b - 0.863) < 0.06'
# The picture of the first product's card, at the right of the grid's first row in Arabic, in the view's
# logical pixels: WxH X Y.
WEBP_CARD_PICTURE=(96 96 643 238)

# webp_on_card PICTURE REGION: a shot of the window, kept as PICTURE, whose REGION is mostly the purple.
webp_on_card() {
  shot "$W" "$1" &&
    (($(coloured_pixels "$1" "$2" "$WEBP_PURPLE") > 8 * WEBP_CARD_PICTURE[0] * WEBP_CARD_PICTURE[1] / 10))
}

# check_webp_card FOLDER: the program from FOLDER.
check_webp_card() {
  local W OX=$WINE_VIEW_X OY=$WINE_VIEW_Y S=100 picture=$WORK/webp-card.png region x y
  signed_out_till
  start_backoffice backoffice-webp --webp-pictures || { fail webp-card-backoffice "the back office did not start"; return; }
  WINE_URL=$URL
  run_wine webp-card "$1"
  if ! W=$(wait_window "$TITLE" 120); then
    fail webp-card-window "$(what_ended || echo "no window titled $TITLE")"
    return
  fi
  wait_until 60 "the painted login" shows_login_at "$W" "$WORK/webp-card-login.png" "$OX" "$OY" ||
    { fail webp-card-login "$(what_ended || echo "no sign-in button (see $WORK/webp-card-login.png)")"; return; }
  TARGETS=("$DISPLAY $W wine $OX $OY")
  sign_in "$WORK/webp-card"
  read -r x y < <(at "${WEBP_CARD_PICTURE[2]}" "${WEBP_CARD_PICTURE[3]}")
  region="${WEBP_CARD_PICTURE[0]}x${WEBP_CARD_PICTURE[1]}+$x+$y"
  WAIT_STEP=0.5 wait_until 20 "the WebP on the first card" webp_on_card "$picture" "$region"
  expect webp-card "the first card's picture holds $(coloured_pixels "$picture" "$region" "$WEBP_PURPLE") of \
$((WEBP_CARD_PICTURE[0] * WEBP_CARD_PICTURE[1])) pixels of the WebP's purple (see $picture, the back office's log $WORK/backoffice-webp.log)" \
    webp_on_card "$picture" "$region"
  close_program "$W"
}
