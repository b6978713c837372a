#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the Qt suite in build/,
# the Debian package built and checked (tests/package/check.sh; QUIZMOOR_PACKAGE_TESTS=0
# skips it), clang-tidy's bug-finding checks over the sources (scripts/tidy.sh; QUIZMOOR_TIDY=0
# skips them), then the Windows pieces cross-built with mingw-w64 and run under Wine (tests/win32/run.sh;
# QUIZMOOR_WINE_TESTS=0 skips them).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
scripts/build.sh
BUILD_DIR="${BUILD_DIR:-build}"
status=0
(cd "$BUILD_DIR" && ctest --output-on-failure --parallel "$(nproc)" --timeout 300 "$@") || status=$?
if [ "${QUIZMOOR_PACKAGE_TESTS:-1}" != 0 ]; then
  rm -f "$BUILD_DIR"/package/quizmoor_*.deb
  if (cd "$BUILD_DIR" && cpack -G DEB >/dev/null); then
    tests/package/check.sh "$BUILD_DIR"/package/quizmoor_*.deb || status=$?
  else
    echo "FAIL: the Debian package was not built"
    status=1
  fi
fi
if [ "${QUIZMOOR_TIDY:-1}" != 0 ]; then
  BUILD_DIR="$BUILD_DIR" scripts/tidy.sh || status=$?
fi
if [ "${QUIZMOOR_WINE_TESTS:-1}" != 0 ] && command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1 \
  && command -v wine >/dev/null 2>&1; then
  tests/win32/run.sh "$@" || status=$?
fi
exit "$status"
