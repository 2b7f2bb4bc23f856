# shellcheck shell=bash
# The printer paths beside the spooler: the receipt of one sale printed again from its details, once through
# the spooler and once to a network printer (a listener on loopback), must be the same bytes; and as an A4
# invoice, which the browser turns into a PDF and the shell's "printto" handler of the test prefix keeps.
# Starts with the sale's receipt open and ends on the selling screen, with the spooler's printer chosen.
NET_JOBS=$WORK/network-printer
PRINTED=$WINEPREFIX/drive_c/tamrik-test/printed

# install_print_handlers: the "printto" handler for PDF files and the browser that makes the A4 PDF.
install_print_handlers() {
  local tools=$WINEPREFIX/drive_c/tamrik-test browser="$WINEPREFIX/drive_c/Program Files/Google/Chrome/Application"
  mkdir -p "$tools" "$browser"
  cp "$TOOLS/pdf_print_handler.exe" "$tools/"
  cp "$TOOLS/browser_stand_in.exe" "$browser/chrome.exe"
  "$WINE" reg add 'HKCR\.pdf' /ve /d TamrikTest.Pdf /f >/dev/null 2>&1
  "$WINE" reg add 'HKCR\TamrikTest.Pdf\shell\printto\command' /ve /f \
    /d '"C:\tamrik-test\pdf_print_handler.exe" "%1" %*' >/dev/null 2>&1
}

first_pdf() { ls "$PRINTED"/*.pdf 2>/dev/null | head -1 | grep .; }

# start_network_printer: the listener; sets NET_PORT.
start_network_printer() {
  python3 "$HERE/program/raw_listener.py" "$WORK/network-printer.port" "$NET_JOBS" &
  HELPERS+=($!)
  WAIT_ON="$! $WORK/network-printer.port" wait_until 5 "the network printer to listen" test -s "$WORK/network-printer.port"
  NET_PORT=$(cat "$WORK/network-printer.port" 2>/dev/null)
  [ -n "$NET_PORT" ]
}

# wait_file PATH SECONDS: the file exists, is not empty and has stopped growing.
wait_file() {
  WAIT_SIZE=-1 WAIT_STEP=0.5 wait_until "$2" "$1 to be written" file_complete "$1"
}
# file_complete PATH: not empty, and as long as when WAIT_SIZE was last set.
file_complete() {
  local size
  size=$(stat -c %s "$1" 2>/dev/null) || return 1
  [ "$size" != 0 ] && [ "$size" = "$WAIT_SIZE" ] && return 0
  WAIT_SIZE=$size
  return 1
}

# reprint: prints the first sale of the sales list again from its details, and closes the receipt that
# opens with it.
reprint() {
  tap 302 22
  sleep 2.5
  tap "${SALES_FIRST_ROW[@]}"
  sleep 2.5
  tap 1181 77
  sleep 2
  tap 636 625
  sleep 1
  back
  back
}

# printer_settings [TAPS...]: opens the printer settings, taps each "X Y" pair in order, saves at the
# foot of the page and goes back.
printer_settings() {
  tap 224 22
  sleep 3
  while (($# >= 2)); do
    tap "$1" "$2"
    sleep 0.7
    shift 2
  done
}

save_printer_settings() {
  scroll_down 640 400 15
  sleep 1
  shot "$W" "$1"
  tap 642 646
  sleep 2
  back
}

check_printers() {
  local W=$1 OX=$WINE_VIEW_X OY=$WINE_VIEW_Y S=100 spooled=$WORK/reprint-spooler.prn net pdf text
  tap 636 625 # "new sale": the open receipt would take the next tap
  sleep 1
  rm -f "$PRINTER_FILE"
  reprint
  if wait_file "$PRINTER_FILE" 30; then
    mv "$PRINTER_FILE" "$spooled"
  else
    fail network-printer-same-bytes "the reprint reached no spooler printer"
    return
  fi

  # The network printer: its address, then the same reprint.
  printer_settings 916 283 716 506
  write 127.0.0.1
  tap 431 506
  key ctrl+a
  write "$NET_PORT"
  save_printer_settings "$WORK/printer-network.png"
  reprint
  net=$NET_JOBS/job-1.bin
  if wait_file "$net" 30; then
    expect network-printer-same-bytes "$(cmp "$net" "$spooled" 2>&1) (see $net and $spooled)" cmp -s "$net" "$spooled"
  else
    fail network-printer-same-bytes "nothing reached the network printer on port $NET_PORT (see $WORK/printer-network.png)"
  fi

  # A4 on the default printer: through the browser and the "printto" handler.
  rm -rf "$PRINTED"
  printer_settings 501 123
  shot "$W" "$WORK/printer-a4.png"
  tap 636 515 # save
  sleep 2
  back
  reprint
  pdf=""
  WAIT_STEP=0.5 wait_until 60 "a PDF in $PRINTED" first_pdf && pdf=$(first_pdf) && wait_file "$pdf" 10
  if [ -n "$pdf" ]; then
    cp "$pdf" "$WORK/a4-invoice.pdf"
    text=$(pdftotext "$pdf" - 2>/dev/null)
    expect a4-invoice-printed "the PDF holds no invoice INV-000001 (see $WORK/a4-invoice.pdf)" \
      grep -q "INV-000001" <<<"$text"
    expect a4-invoice-printer "printed on '$(cat "$pdf.printer" 2>/dev/null)' instead of the default printer" \
      test "$(cat "$pdf.printer" 2>/dev/null)" = "Receipt Printer"
  else
    fail a4-invoice-printed "the \"printto\" handler was given no PDF (see the program's log)"
  fi

  # Back to the receipt on the spooler's printer.
  printer_settings 778 123 916 213
  save_printer_settings "$WORK/printer-restored.png"
}
