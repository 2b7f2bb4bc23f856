# shellcheck shell=bash
# Compares the receipt the wine run printed with the Linux run's. The two sales are issued within one
# second, but the tax QR code carries the time to the millisecond: apart from that, the dots must match.

# qr_fields PICTURE: the fields of the receipt's tax QR code, "tag value" a line, the time cut to the second.
qr_fields() {
  local payload bytes i tag len value
  payload=$(zbarimg -q --raw "$1" 2>/dev/null) || return 1
  read -r -a bytes < <(base64 -d <<<"$payload" | od -An -tu1 -v | tr -s ' \n' ' ')
  i=0
  while ((i + 1 < ${#bytes[@]})); do
    tag=${bytes[i]} len=${bytes[i + 1]} value=""
    for ((j = i + 2; j < i + 2 + len; j++)); do value+=$(printf "\\x$(printf %02x "${bytes[j]}")"); done
    ((tag == 3)) && value=${value%.*}
    echo "$tag $value"
    i=$((i + 2 + len))
  done
}

# qr_box PICTURE: "WxH+X+Y" of the tax QR code, the largest dark blob once its modules are closed up.
qr_box() {
  convert "$1" -threshold 50% -negate -morphology Close Disk:6 -define connected-components:verbose=true \
    -connected-components 8 null: | awk '$NF == "gray(255)" && $4 > most {most = $4; box = $2} END {print box}'
}

# within_qr BOX WINE_QR LINUX_QR: whether the box ("WxH+X+Y") lies within the QR code, which stands in the
# same place on both receipts.
within_qr() {
  local w h x y W H X Y
  [ -n "$3" ] && [ "$2" = "$3" ] || return 1
  IFS='x+' read -r w h x y <<<"$1"
  IFS='x+' read -r W H X Y <<<"$3"
  ((x >= X && y >= Y && x + w <= X + W && y + h <= Y + H))
}

# compare_receipts WINE_PICTURE LINUX_PICTURE DIFFERENCE_PICTURE
compare_receipts() {
  local wine_size linux_size wine_qr linux_qr box wine_square linux_square
  wine_size=$(identify -format '%wx%h' "$1")
  linux_size=$(identify -format '%wx%h' "$2")
  if [ "$wine_size" != "$linux_size" ]; then
    fail same-receipt-as-linux "wine printed $wine_size dots, Linux $linux_size (see $1 and $2)"
    return
  fi
  wine_qr=$(qr_fields "$1")
  linux_qr=$(qr_fields "$2")
  expect same-receipt-qr "wine's QR holds [$wine_qr], Linux's [$linux_qr]" \
    test -n "$linux_qr" -a "$wine_qr" = "$linux_qr"
  if [ "$(differing_pixels "$1" "$2")" = 0 ]; then
    pass same-receipt-as-linux
    return
  fi
  # Where the dots differ, as one box: within the QR code's modules, the same place on both receipts.
  compare -compose src -highlight-color black -lowlight-color white "$1" "$2" "$3" 2>/dev/null
  box=$(convert "$3" -format '%@' info:)
  wine_square=$(qr_box "$1")
  linux_square=$(qr_box "$2")
  expect same-receipt-as-linux "the dots differ over $box, the QR codes stand at $wine_square and $linux_square (see $3)" \
    within_qr "$box" "$wine_square" "$linux_square"
}
