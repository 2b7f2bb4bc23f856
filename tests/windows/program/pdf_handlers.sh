# shellcheck shell=bash
# The A4 invoice's hand-over to the shell's "printto" handler for .pdf, with none (a stock Windows), one that
# ends at once with an error and one that prints, through the Qt test program beside the program's folder.
# Needs the prefix's printer; leaves .pdf's file type as it found it.

# check_pdf_handlers FOLDER: FOLDER holds the program's folder and qt_shell_pdf_printing_test.exe.
check_pdf_handlers() {
  local test=qt_shell_pdf_printing_test rc
  if [ ! -f "$PROGRAM_BUILD/$test.exe" ]; then
    fail "$test" "not built"
    return
  fi
  cp "$PROGRAM_BUILD/$test.exe" "$1/"
  WINE_CALL_SECONDS=120 "$WINE" "$1/$test.exe" "Z:${TOOLS//\//\\}\\pdf_print_handler.exe" >"$WORK/$test.out" 2>&1 </dev/null
  rc=$?
  expect "$test" "exit code $rc ($(grep -v ': ok$' "$WORK/$test.out" | tail -5 | tr '\n' ' '))" test "$rc" = 0
}
