# shellcheck shell=bash
# The network printer's failed jobs again and again: a printer that never reads and one that stops halfway,
# each job failing on its time-out and the next one sent once the printer reads again. Once, under wine on a
# busy machine, the printer of the test wrote into memory it had freed on this path, and the test crashed.
PRINTER_FAILURE_CASES=(NeverReads ReadsHalfThenStops)

# check_printer_failures FOLDER: FOLDER holds qt_network_printer_test.exe and the DLLs it loads. Runs the
# cases TAMRIK_PRINTER_FAILURE_RUNS times (10 unless given), stopping early after
# TAMRIK_PRINTER_FAILURE_SECONDS (180 unless given); each run must pass, and a crash shows in no_crash.
check_printer_failures() {
  local test=qt_network_printer_test runs=${TAMRIK_PRINTER_FAILURE_RUNS:-10} run rc failed="" ran=0
  local until=$(($(date +%s) + ${TAMRIK_PRINTER_FAILURE_SECONDS:-180}))
  if [ ! -f "$1/$test.exe" ]; then
    fail printer-failures "$test is not built"
    return
  fi
  for run in $(seq 1 "$runs"); do
    (($(date +%s) >= until)) && break
    WINE_CALL_SECONDS=120 "$WINE" "$1/$test.exe" "${PRINTER_FAILURE_CASES[@]}" \
      >"$WORK/printer-failures-$run.out" 2>&1 </dev/null
    rc=$?
    ((rc == 0)) || failed+="run $run: exit code $rc ($(grep -v ': ok$' "$WORK/printer-failures-$run.out" | tail -3 | tr '\n' ' ')); "
    ran=$run
  done
  expect printer-failures "${failed:-no run}" test -z "$failed" -a "$ran" -gt 0
  echo "printer-failures: $ran runs"
}
