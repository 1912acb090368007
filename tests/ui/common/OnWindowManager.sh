#!/bin/sh
# Runs a command on a virtual X display of its own (Xvfb, through
# xvfb-run) under the openbox window manager, with Qt's X11 platform and
# TARN_WINDOW_MANAGER=openbox in its environment. Exits 77, which CTest
# counts as skipped, only when no X server or no window manager can start
# here.
#   OnWindowManager.sh RC_FILE WIDTHxHEIGHT COMMAND [ARG...]
set -u
if [ "${TARN_ON_DISPLAY:-}" != 1 ]; then
  for tool in xvfb-run:xvfb openbox:openbox xprop:x11-utils xdotool:xdotool; do
    if ! command -v "${tool%%:*}" >/dev/null 2>&1; then
      echo "${tool%%:*} is missing (Debian package ${tool#*:}): no window manager for this test"
      exit 77
    fi
  done
  server_args="-screen 0 ${2}x24 -nolisten tcp"
  if ! xvfb-run -a -s "$server_args" true; then
    echo "no X server could start here"
    exit 77
  fi
  TARN_ON_DISPLAY=1 exec xvfb-run -a -s "$server_args" "$0" "$@"
fi

# On the display: the window manager first, then the command once the
# window manager has taken the display (it names itself on the root
# window), within a minute.
rc_file="$1"
shift 2
openbox --config-file "$rc_file" &
wm=$!
tries=0
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
  tries=$((tries + 1))
  if ! kill -0 "$wm" 2>/dev/null || [ "$tries" -gt 600 ]; then
    kill "$wm" 2>/dev/null
    echo "openbox could not start here"
    exit 77
  fi
  sleep 0.1
done
env QT_QPA_PLATFORM=xcb TARN_WINDOW_MANAGER=openbox "$@"
status=$?
kill "$wm" 2>/dev/null
wait "$wm" 2>/dev/null
exit $status
