#!/usr/bin/env bash
# Builds the Windows pieces with mingw-w64 (build-win/, or $WIN_BUILD_DIR) and runs their
# tests under Wine: on a private Xvfb display and in a private Wine prefix kept in the
# build folder (created once). Extra arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/../.."
WIN_BUILD_DIR="${WIN_BUILD_DIR:-build-win}"
scripts/build-win32.sh

export WINEPREFIX="$PWD/$WIN_BUILD_DIR/wineprefix"
export WINEDEBUG=-all
export WINEARCH=win64
# No Mono or Gecko installer prompts while the prefix is created.
export WINEDLLOVERRIDES="mscoree=;mshtml="

# A display of our own: the first free number from 90 up.
display=90
while [ -e "/tmp/.X${display}-lock" ] || [ -e "/tmp/.X11-unix/X${display}" ]; do
  display=$((display + 1))
done
Xvfb ":${display}" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
export DISPLAY=":${display}"
for _ in $(seq 100); do
  [ -e "/tmp/.X11-unix/X${display}" ] && break
  sleep 0.05
done

if [ ! -f "$WINEPREFIX/.quizmoor-ready" ]; then
  echo "Creating the Wine prefix in $WINEPREFIX"
  rm -rf "$WINEPREFIX"
  wineboot --init >/dev/null 2>&1
  wineserver -w
  # Without a window manager DestroyWindow waits for one unless Wine manages no window.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
  # A 150 % monitor: every DPI query answers 144.
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w
  touch "$WINEPREFIX/.quizmoor-ready"
fi

cd "$WIN_BUILD_DIR"
ctest --output-on-failure --timeout 60 "$@"
