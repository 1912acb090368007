#!/usr/bin/env bash
# Installs the Debian packages that building (and, with --test, testing)
# needs, but only those that are missing: with everything in place it runs
# one dpkg query (well under a second) and asks for no password and no
# package mirror.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
lists=("$here/packages.txt")
[ "${1:-}" = "--test" ] && lists+=("$here/packages-test.txt")

wanted=$(cat "${lists[@]}" | grep -v '^\s*#' | grep -v '^\s*$' | sort -u)
installed=$(dpkg-query -W -f='${Package} ${db:Status-Status}\n' $wanted 2>/dev/null |
  awk '$2 == "installed" { print $1 }' | sort -u || true)
missing=$(comm -23 <(echo "$wanted") <(echo "$installed"))
[ -n "$missing" ] || exit 0

echo "Installing missing packages: $(echo $missing)"
sudo_cmd=()
[ "$(id -u)" = 0 ] || sudo_cmd=(sudo)
"${sudo_cmd[@]}" apt-get update
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing
