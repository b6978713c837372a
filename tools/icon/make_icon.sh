#!/usr/bin/env bash
# Regenerates the Windows host's application icon (ten sizes) from the packaged logo.
# Needs ImageMagick. Usage: tools/icon/make_icon.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
convert assets/images/logo.png -background none \
  -define icon:auto-resize=256,128,96,64,48,40,32,24,20,16 host/win32/app_icon.ico
