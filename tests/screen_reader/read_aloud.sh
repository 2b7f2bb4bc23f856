#!/usr/bin/env bash
# Runs a screen-reader check in an X server of its own, a session bus of its own and the accessibility
# bus on it, switched on as a desktop does when a screen reader starts.
#   read_aloud.sh <check.py> <arguments>...
set -euo pipefail
export CHECK=$1
shift
xvfb-run -a -s "-screen 0 1280x720x24" dbus-run-session -- bash -c '
  /usr/libexec/at-spi-bus-launcher --launch-immediately &
  for _ in $(seq 1 100); do
    gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
      --method org.freedesktop.DBus.Properties.Set org.a11y.Status IsEnabled "<true>" >/dev/null 2>&1 && break
    sleep 0.1
  done
  /usr/bin/python3 "$CHECK" "$@"' read_aloud "$@"
