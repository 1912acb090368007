#!/usr/bin/env bash
# Installs the Debian packages that building (and, with --test, testing) needs.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
sudo_cmd=()
[ "$(id -u)" = 0 ] || sudo_cmd=(sudo)
lists=("$here/packages.txt")
[ "${1:-}" = "--test" ] && lists+=("$here/packages-test.txt")
pkgs=$(cat "${lists[@]}" | grep -v '^\s*#' | tr '\n' ' ')
"${sudo_cmd[@]}" apt-get update
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $pkgs
