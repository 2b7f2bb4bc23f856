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

# compare_receipts WINE_PICTURE LINUX_PICTURE DIFFERENCE_PICTURE
compare_receipts() {
  local wine_size linux_size wine_qr linux_qr box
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
  # Where the dots differ, as one box: the QR code's modules at most (it is 300 dots square at most).
  compare -compose src -highlight-color black -lowlight-color white "$1" "$2" "$3" 2>/dev/null
  box=$(convert "$3" -trim -format '%@' info:)
  local w=${box%%x*} rest=${box#*x}
  local h=${rest%%+*}
  if [ "$(differing_pixels "$1" "$2")" = 0 ]; then
    pass same-receipt-as-linux
  else
    expect same-receipt-as-linux "the dots differ over $box, more than the QR code (see $3)" \
      test "$w" -le 300 -a "$h" -le 300
  fi
}
