#!/usr/bin/env bash
# Builds the Windows pieces with mingw-w64 (build-win/, or $WIN_BUILD_DIR) and runs their
# tests under Wine: on a private Xvfb display and in a private Wine prefix kept in the
# build folder (created once), with a home of its own there. Extra arguments go to ctest.
# QUIZMOOR_WIN_BUILT=1: the pieces are built already (scripts/test.sh builds them first).
set -euo pipefail
cd "$(dirname "$0")/../.."
WIN_BUILD_DIR="${WIN_BUILD_DIR:-build-win}"
[ "${QUIZMOOR_WIN_BUILT:-0}" = 1 ] || scripts/build-win32.sh

export WINEPREFIX="$PWD/$WIN_BUILD_DIR/wineprefix"
export WINEDEBUG=-all
export WINEARCH=win64
# No Mono or Gecko installer prompts while the prefix is created.
export WINEDLLOVERRIDES="mscoree=;mshtml="
# Wine links the prefix's Documents and Desktop to the home's: the home is a folder of its
# own beside the prefix, so nothing run under Wine reaches a person's files.
wine_home="$PWD/$WIN_BUILD_DIR/winehome"
mkdir -p "$wine_home"
export HOME="$wine_home" XDG_CONFIG_HOME="$wine_home/.config" XDG_DATA_HOME="$wine_home/.local/share" \
  XDG_STATE_HOME="$wine_home/.local/state" XDG_CACHE_HOME="$wine_home/.cache"
unset XDG_DOCUMENTS_DIR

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

# (A prefix made before Wine had a home of its own links to the user's folders: made anew.)
if [ ! -f "$WINEPREFIX/.quizmoor-ready-home" ]; then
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
  touch "$WINEPREFIX/.quizmoor-ready-home"
fi

cd "$WIN_BUILD_DIR"
ctest --output-on-failure --timeout 60 "$@"
