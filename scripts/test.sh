#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the Qt suite in build/,
# the Debian package built and checked (tests/package/check.sh; QUIZMOOR_PACKAGE_TESTS=0
# skips it), clang-tidy's bug-finding checks over the sources (scripts/tidy.sh; QUIZMOOR_TIDY=0
# skips them), then the Windows pieces cross-built with mingw-w64 and run under Wine (tests/win32/run.sh;
# QUIZMOOR_WINE_TESTS=0 skips them).
# Everything is built first; then every check runs with HOME and the XDG folders in a canary
# home (scripts/canary.sh) that looks like an operator's, and the run fails, naming the
# files, when anything in it was created, changed or removed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
scripts/build.sh
BUILD_DIR="${BUILD_DIR:-build}"
status=0
package=0
if [ "${QUIZMOOR_PACKAGE_TESTS:-1}" != 0 ]; then
  rm -f "$BUILD_DIR"/package/quizmoor_*.deb
  if (cd "$BUILD_DIR" && cpack -G DEB >/dev/null); then
    package=1
  else
    echo "FAIL: the Debian package was not built"
    status=1
  fi
fi
wine=0
if [ "${QUIZMOOR_WINE_TESTS:-1}" != 0 ] && command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1 \
  && command -v wine >/dev/null 2>&1; then
  scripts/build-win32.sh
  wine=1
fi

canary="$(mktemp -d "${TMPDIR:-/tmp}/quizmoor-canary.XXXXXX")"
scripts/canary.sh selftest || status=$?
scripts/canary.sh make "$canary"
in_canary() { scripts/canary.sh run "$canary" "$@"; }

in_canary bash -c 'cd "$1" && shift && ctest --output-on-failure --parallel "$(nproc)" --timeout 300 "$@"' \
  ctest "$BUILD_DIR" "$@" || status=$?
if [ "$package" = 1 ]; then
  in_canary tests/package/check.sh "$BUILD_DIR"/package/quizmoor_*.deb || status=$?
fi
if [ "${QUIZMOOR_TIDY:-1}" != 0 ]; then
  BUILD_DIR="$BUILD_DIR" in_canary scripts/tidy.sh || status=$?
fi
if [ "$wine" = 1 ]; then
  QUIZMOOR_WIN_BUILT=1 in_canary tests/win32/run.sh "$@" || status=$?
fi

if scripts/canary.sh check "$canary"; then
  rm -rf "$canary"
  echo "canary home: untouched"
else
  echo "(the canary home is kept in $canary)"
  status=1
fi
exit "$status"
