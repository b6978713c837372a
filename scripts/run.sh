#!/usr/bin/env bash
# Installs what is missing, builds quizmoor and starts it. Without a display it starts
# under a virtual X server (Xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh run
# Only the program, what it loads from data/ and the command-line bank tool.
TARGETS="${TARGETS:-quizmoor app quizbank}" scripts/build.sh
BUILD_DIR="${BUILD_DIR:-build}"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found: running under Xvfb (1920x1080)."
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$BUILD_DIR/quizmoor" "$@"
fi
exec "$BUILD_DIR/quizmoor" "$@"
