#!/bin/sh
# Runs a command on a virtual X display of its own (Xvfb, through
# xvfb-run) with Qt's X11 platform. Exits 77, which CTest counts as
# skipped, only when no X server can start here.
set -u
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "xvfb-run is missing (Debian package xvfb): no X display for this test"
  exit 77
fi
server_args="-screen 0 1024x768x24 -nolisten tcp"
if ! xvfb-run -a -s "$server_args" true; then
  echo "no X server could start here"
  exit 77
fi
exec xvfb-run -a -s "$server_args" env QT_QPA_PLATFORM=xcb "$@"
