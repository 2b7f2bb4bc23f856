# shellcheck shell=bash
# WebP pictures in the program as shipped: the Qt test program beside the program's folder decodes a WebP
# through the program's picture reader (and refuses a truncated one and a huge canvas) and prints a receipt
# with a WebP logo and one with the same logo in PNG; decoded, the two receipts must be the same picture.
WEBP_FIXTURES=$HERE/../fixtures/windows/webp

# check_webp_pictures FOLDER: FOLDER holds the program's folder and qt_webp_pictures_test.exe.
check_webp_pictures() {
  local test=qt_webp_pictures_test out=$WORK/webp rc
  if [ ! -f "$PROGRAM_BUILD/$test.exe" ]; then
    fail "$test" "not built"
    return
  fi
  mkdir -p "$out"
  cp "$PROGRAM_BUILD/$test.exe" "$1/"
  # It links the application library, which the program's folder keeps in data/.
  cp "$1/data/app.dll" "$1/"
  WINE_CALL_SECONDS=120 "$WINE" "$1/$test.exe" "Z:$(realpath "$WEBP_FIXTURES" | tr / '\\')" "Z:${out//\//\\}" \
    >"$WORK/$test.out" 2>&1 </dev/null
  rc=$?
  expect "$test" "exit code $rc ($(grep -v ': ok$' "$WORK/$test.out" | tail -5 | tr '\n' ' '))" test "$rc" = 0
  if [ -s "$out/webp-logo.prn" ] && [ -s "$out/png-logo.prn" ] &&
    QT_QPA_PLATFORM=offscreen "$LINUX/escpos2png" "$out/webp-logo.prn" "$out/webp-logo.png" >/dev/null 2>&1 &&
    QT_QPA_PLATFORM=offscreen "$LINUX/escpos2png" "$out/png-logo.prn" "$out/png-logo.png" >/dev/null 2>&1; then
    expect webp-logo-printed "the WebP logo's receipt differs from the PNG logo's (see $out)" \
      test "$(differing_pixels "$out/webp-logo.png" "$out/png-logo.png")" = 0
  else
    fail webp-logo-printed "no receipts to decode (see $out and $WORK/$test.out)"
  fi
}
