#!/usr/bin/env bash
# Builds the Debian package of a station, quizmoor_<version>_amd64.deb, into build/package/
# (or $BUILD_DIR/package) and prints its path. Install it with
# `apt-get install ./build/package/quizmoor_<version>_amd64.deb`.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build}"
scripts/deps.sh package
scripts/build.sh
rm -f "$BUILD_DIR"/package/quizmoor_*.deb
(cd "$BUILD_DIR" && cpack -G DEB >/dev/null)
ls "$PWD/$BUILD_DIR"/package/quizmoor_*.deb
