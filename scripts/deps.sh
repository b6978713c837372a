#!/usr/bin/env bash
# Installs the Debian 12 packages quizmoor needs, when any is missing. Safe to run again.
# Usage: scripts/deps.sh [run|test|package|all]
set -euo pipefail

BUILD_PKGS=(cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools qt6-qpa-plugins
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-layouts
  qml6-module-qtquick-window qml6-module-qtquick-shapes qml6-module-qtquick-dialogs
  qml6-module-qt-labs-folderlistmodel
  qml6-module-qtquick-templates qml6-module-qtqml qml6-module-qtqml-workerscript qml6-module-qttest
  libqt6sql6-sqlite libsqlite3-dev qcoro-qt6-dev libzip-dev libisal-dev libsodium-dev libxlsxwriter-dev
  fonts-noto-cjk fonts-noto-cjk-extra fonts-material-design-icons-iconfont qt6-translations-l10n
  libx11-dev libxss-dev
  qt6-virtualkeyboard-dev qml6-module-qtquick-virtualkeyboard qt6-virtualkeyboard-plugin libgooglepinyin0-dev)
# The Debian package: cpack's DEB generator runs dpkg-shlibdeps; lintian checks it. The
# kiosk trial (tests/package/kiosk.sh) runs it under cage, headless, and grim takes the picture.
PACKAGE_PKGS=(dpkg-dev file lintian cage xwayland grim)
RUN_PKGS=(xvfb)
# The Windows pieces: cross-built with mingw-w64 and tested under Wine (tests/win32/run.sh);
# test installers are signed with a throwaway certificate (also by the Linux verifier's tests).
WIN32_PKGS=(g++-mingw-w64-x86-64 mingw-w64-tools binutils-mingw-w64-x86-64 wine wine64 osslsigncode openssl)
# The import benchmark times openpyxl reading the same workbook.
BENCH_PKGS=(python3-openpyxl)
# A real web server for the bank-following tests and benchmarks (ssl and dav built in):
# started by them on a loopback port with a config of their own, never as the system service.
SERVER_PKGS=(nginx)
# The fleet page's test opens it in a real browser, headless.
BROWSER_PKGS=(chromium)
# clang-tidy-19: the bug-finding checks (scripts/tidy.sh); 16, the oldest with the coroutine
# parameter check, also flags the reference parameters of lambdas written inside a coroutine.
# sqlite3: the canary home's bank (scripts/canary.sh).
TEST_PKGS=(xvfb xdotool imagemagick dbus-daemon clang-tidy-19 sqlite3 "${PACKAGE_PKGS[@]}" "${WIN32_PKGS[@]}"
  "${BENCH_PKGS[@]}" "${SERVER_PKGS[@]}" "${BROWSER_PKGS[@]}")

case "${1:-all}" in
  run) WANT=("${BUILD_PKGS[@]}" "${RUN_PKGS[@]}") ;;
  test) WANT=("${BUILD_PKGS[@]}" "${TEST_PKGS[@]}") ;;
  package) WANT=("${BUILD_PKGS[@]}" "${PACKAGE_PKGS[@]}") ;;
  *) WANT=("${BUILD_PKGS[@]}" "${RUN_PKGS[@]}" "${TEST_PKGS[@]}") ;;
esac

missing=()
for p in "${WANT[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
# Packages are installed with their services kept stopped (nginx would otherwise start on
# port 80): a policy-rc.d that refuses every start, unless the machine has its own.
policy=/usr/sbin/policy-rc.d
if [ ! -e "$policy" ]; then
  printf '#!/bin/sh\nexit 101\n' | $SUDO tee "$policy" >/dev/null
  $SUDO chmod 755 "$policy"
  trap '$SUDO rm -f "$policy"' EXIT
fi
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
# ... nor enabled at boot.
if [[ " ${missing[*]} " == *" nginx "* ]]; then
  $SUDO deb-systemd-helper disable nginx.service >/dev/null 2>&1 || true
  $SUDO update-rc.d nginx disable >/dev/null 2>&1 || true
fi
