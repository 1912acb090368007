#!/usr/bin/env bash
# What tools/install-deps.sh would install, with stand-ins for dpkg-query,
# apt-get, sudo and id first on PATH: they record what would be run and
# never install anything. The script runs as a copy beside package lists
# of the test's own.
#   InstallDepsTest.sh path/to/install-deps.sh
set -euo pipefail
script="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

mkdir "$work/bin" "$work/tools"
cp "$script" "$work/tools/install-deps.sh"

# dpkg-query -W -f=FORMAT PACKAGE...: "name status" for each package of the
# installed list (status "installed") or of the half-removed list
# ("config-files"); an unknown package is an error, as with the real one.
cat >"$work/bin/dpkg-query" <<'STUB'
#!/usr/bin/env bash
echo "dpkg-query $*" >>"$FAKE_LOG.queries"
status=0
for arg in "$@"; do
  case "$arg" in -*) continue ;; esac
  if grep -qx -- "$arg" "$FAKE_INSTALLED"; then
    echo "$arg installed"
  elif grep -qx -- "$arg" "$FAKE_CONFIG_FILES"; then
    echo "$arg config-files"
  else
    echo "dpkg-query: no packages found matching $arg" >&2
    status=1
  fi
done
exit $status
STUB
cat >"$work/bin/apt-get" <<'STUB'
#!/usr/bin/env bash
echo "${FAKE_VIA_SUDO:+sudo }${DEBIAN_FRONTEND:+DEBIAN_FRONTEND=$DEBIAN_FRONTEND }apt-get $*" >>"$FAKE_LOG"
STUB
cat >"$work/bin/sudo" <<'STUB'
#!/usr/bin/env bash
FAKE_VIA_SUDO=1 exec "$@"
STUB
cat >"$work/bin/id" <<'STUB'
#!/usr/bin/env bash
[ "${1:-}" = "-u" ] && echo "$FAKE_UID"
STUB
chmod +x "$work/bin/"*
export PATH="$work/bin:$PATH"
# Nothing real can be reached: every command the script installs with is a stand-in.
for cmd in dpkg-query apt-get sudo id; do
  [ "$(command -v "$cmd")" = "$work/bin/$cmd" ] || { echo "stand-in for $cmd not first on PATH"; exit 1; }
done

export FAKE_LOG="$work/log" FAKE_INSTALLED="$work/installed" FAKE_CONFIG_FILES="$work/config-files"

# check NAME UID INSTALLED CONFIG_FILES EXPECTED_LOG [ARG...]
check() {
  local name="$1" uid="$2" installed="$3" config="$4" expected="$5"
  shift 5
  : >"$FAKE_LOG"
  : >"$FAKE_LOG.queries"
  printf '%s' "$installed" | tr ' ' '\n' >"$FAKE_INSTALLED"
  printf '%s' "$config" | tr ' ' '\n' >"$FAKE_CONFIG_FILES"
  local out status=0
  out=$(env -u DEBIAN_FRONTEND -u FAKE_VIA_SUDO FAKE_UID="$uid" bash "$work/tools/install-deps.sh" "$@" 2>&1) || status=$?
  local got
  got="$(cat "$FAKE_LOG")"
  if [ "$status" != 0 ] || [ "$got" != "$expected" ]; then
    echo "FAILED: $name (exit $status)"
    echo "  expected: $(printf '%q' "$expected")"
    echo "  got:      $(printf '%q' "$got")"
    echo "  output:   $out"
    failures=$((failures + 1))
  else
    echo "ok: $name"
  fi
}

# The lists: comments (also indented), blank lines and lines of blanks say
# nothing; a package named in both lists is installed once.
cat >"$work/tools/packages.txt" <<'LIST'
# build
cmake
  # an indented comment

g++
libjsoncpp-dev
	
LIST
cat >"$work/tools/packages-test.txt" <<'LIST'
# tests
libgtest-dev

cmake
LIST

install="DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends"
all="cmake g++ libgtest-dev libjsoncpp-dev"

check "nothing missing: nothing run" 1000 "$all" "" ""
check "nothing missing with --test: nothing run" 1000 "$all" "" "" --test
check "some missing: exactly those, through sudo" 1000 "cmake libgtest-dev" "" \
  "sudo apt-get update
sudo $install g++ libjsoncpp-dev"
check "the test list only with --test" 1000 "cmake g++ libjsoncpp-dev" "" "" 
check "--test adds the test list" 1000 "cmake g++ libjsoncpp-dev" "" \
  "sudo apt-get update
sudo $install libgtest-dev" --test
check "a package left as config files is missing" 1000 "cmake libgtest-dev" "g++" \
  "sudo apt-get update
sudo $install g++ libjsoncpp-dev"
check "as root: no sudo" 0 "cmake" "" \
  "apt-get update
$install g++ libgtest-dev libjsoncpp-dev" --test
check "nothing installed" 1000 "" "" \
  "sudo apt-get update
sudo $install cmake g++ libjsoncpp-dev"

# The query names every wanted package, and nothing from a comment.
check "query only" 1000 "$all" "" "" --test
query="$(cat "$FAKE_LOG.queries")"
if [ "$query" != "dpkg-query -W -f=\${Package} \${db:Status-Status}\\n $all" ]; then
  echo "FAILED: the query names exactly the wanted packages"
  echo "  got: $query"
  failures=$((failures + 1))
fi

[ "$failures" = 0 ] || { echo "$failures case(s) failed"; exit 1; }
echo "all cases passed"
