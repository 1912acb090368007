#!/usr/bin/env bash
# Builds the client and starts it; installs the packages it needs first, but
# only when one of them is missing.
#
#   tools/run.sh              the client
#   tools/run.sh --fakehost   the client and a fake host on 127.0.0.2 to try
#                             it against; the fake host stops with the client
set -euo pipefail
cd "$(dirname "$0")/.."

fakehost=0
args=()
for arg in "$@"; do
  case "$arg" in
    --fakehost) fakehost=1 ;;
    *) args+=("$arg") ;;
  esac
done
readonly fake_addr=127.0.0.2

# The client is a desktop program: without a display it cannot start.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "TarnClient needs a graphical desktop (X11 or Wayland): neither DISPLAY nor WAYLAND_DISPLAY is set." >&2
  echo "Start it from a terminal of the desktop session (see README, 'First run')." >&2
  exit 1
fi

tools/install-deps.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARN_BUILD_TESTS=OFF -DTARN_BUILD_BENCH=OFF >/dev/null
cmake --build build -j "$(nproc)"

if [ "$fakehost" = 0 ]; then
  exec build/app/TarnClient "${args[@]}"
fi

# The fake host answers on the hosts' real ports of one loopback address.
build/tests/fakehost/tarn-fakehost --addr "$fake_addr" &
fake_pid=$!
trap 'kill "$fake_pid" 2>/dev/null; wait "$fake_pid" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  if (exec 3<>"/dev/tcp/$fake_addr/3333") 2>/dev/null; then break; fi
  if ! kill -0 "$fake_pid" 2>/dev/null; then
    echo "The fake host did not start (is $fake_addr already taken by another one?)." >&2
    exit 1
  fi
  sleep 0.1
done
echo "Fake host on $fake_addr: in the client press \"手工添加主机\" and enter $fake_addr."
build/app/TarnClient "${args[@]}"
