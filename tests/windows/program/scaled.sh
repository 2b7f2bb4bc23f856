# shellcheck shell=bash
# The program on a screen scaled to 125 % and 150 % (wine's one DPI for all monitors, from the user's
# LogPixels): the window is 1280x720 logical pixels at (10, 10) scaled and truncated, the engine's view
# fills exactly its client area, the login card stands where it stands at 96 DPI, scaled, and a sale
# goes through. Each run signs in afresh against a back office of its own.

# bright_centre PICTURE WxH+X+Y: "x y" of the centre of the near-white pixels of the region, in the region.
bright_centre() {
  convert "$1" -crop "$2" +repage -colorspace Gray -threshold 85% -format '%@' info: |
    awk -F'[x+]' '{print int($3 + $1 / 2), int($4 + $2 / 2)}'
}

# view_report: the window report's "window", "client" and "view" lines of the program's window.
view_report() { "$WINE" "$TOOLS/window_report.exe" "$TITLE" 2>/dev/null | tr -d '\r'; }

# fills_client REPORT: the view's rectangle is the client area's.
fills_client() {
  local view
  view=$(grep '^view ' <<<"$1" | cut -d' ' -f2-)
  [ -n "$view" ] && [ "$view" = "$(grep '^client ' <<<"$1" | cut -d' ' -f2-)" ]
}

# login_offset PICTURE VIEW_X VIEW_Y VIEW_W VIEW_H: "dx dy" of the login's bright centre from the view's.
login_offset() {
  local cx cy
  read -r cx cy < <(bright_centre "$1" "$4x$5+$2+$3")
  echo $((cx - $4 / 2)) $((cy - $5 / 2))
}

# shows_login NAME WINDOW "X Y W H" SCALE: the window stands at that rectangle, the engine's view fills
# exactly its client area, and the login is painted there at SCALE percent, centred as LOGIN_OFFSET (the
# 96-DPI login's "dx dy") says, give or take a few pixels of rounding; its picture is $WORK/NAME-login.png.
# Sets VIEW_X and VIEW_Y, where the view starts in the window.
shows_login() {
  local name=$1 window=$2 expected=$3 s=$4 report wx wy cx cy cw ch dx dy rx ry painted=""
  # wine may map or change the window before it has moved and sized it.
  wait_until 5 "the window at $expected" has_geometry "$window" "$expected"
  expect "$name-window-geometry" "at $(geometry "$window") instead of $expected" \
    test "$(geometry "$window")" = "$expected"
  report=$(view_report)
  read -r _ wx wy _ < <(grep "^window " <<<"$report")
  read -r _ cx cy cw ch < <(grep '^client ' <<<"$report")
  expect "$name-view-fills-client" "the window report says: $(tr '\n' ';' <<<"$report")" fills_client "$report"
  VIEW_X=$((cx - wx)) VIEW_Y=$((cy - wy))
  # The login card stays in the middle of a view larger than the window's first one.
  wait_until 60 "the login at $s %" shows_login_at "$window" "$WORK/$name-login.png" \
    $((VIEW_X + (cw - 1272 * s / 100) / 2)) $((VIEW_Y + (ch - 693 * s / 100) / 2)) "$s" && painted=yes
  expect "$name-login-painted" "$(what_ended || echo "no sign-in button (see $WORK/$name-login.png)")" test -n "$painted"
  read -r dx dy < <(login_offset "$WORK/$name-login.png" "$VIEW_X" "$VIEW_Y" "$cw" "$ch")
  read -r rx ry <<<"$LOGIN_OFFSET"
  rx=$((rx * s / 100)) ry=$((ry * s / 100))
  expect "$name-login-centred" "the login's centre is $dx $dy from the view's, at 96 DPI $LOGIN_OFFSET scaled: $rx $ry" \
    test $((dx - rx)) -ge -4 -a $((dx - rx)) -le 4 -a $((dy - ry)) -ge -4 -a $((dy - ry)) -le 4
}

# signed_out_till: the program's data of the user gone, as on a till's first start.
signed_out_till() { rm -rf "$WINEPREFIX"/drive_c/users/*/AppData/{Roaming,Local}/com.tamrik; }

# check_scaled DPI: one run at that DPI.
check_scaled() {
  local dpi=$1 s=$(($1 * 100 / 96)) name=scaled-$1 window
  "$WINE" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  signed_out_till
  start_backoffice "backoffice-$name" || { fail "$name-backoffice" "the back office did not start"; return; }
  WINE_URL=$URL
  run_wine "$name"
  if ! window=$(wait_window "$TITLE" 120); then
    fail "$name-window" "no window titled $TITLE"
    return
  fi
  shows_login "$name" "$window" "$((10 * s / 100)) $((10 * s / 100)) $((1280 * s / 100)) $((720 * s / 100))" "$s"

  TARGETS=("$DISPLAY $window wine-$dpi $VIEW_X $VIEW_Y $s")
  rm -f "$PRINTER_FILE"
  sign_in "$WORK/$name"
  open_shift "$WORK/$name"
  sell_first_card "$WORK/$name"
  expect "$name-sale-printed" "no receipt reached the printer (see $WORK/$name-*.png)" wait_file "$PRINTER_FILE" 30
  close_program "$window"
  "$WINE" reg delete 'HKCU\Control Panel\Desktop' /v LogPixels /f >/dev/null 2>&1
}
