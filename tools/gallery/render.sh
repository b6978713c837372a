#!/usr/bin/env bash
# Renders every design-system gallery page with the screenshot tool.
#   tools/gallery/render.sh [OUTDIR]            offscreen, software scene graph
#   BACKENDS=1 xvfb-run -a tools/gallery/render.sh [OUTDIR]
#                                               also under X with the default and the software
#                                               backend, and prints how many pixels differ
# Sizes: 1280x720, 599x1300 (narrow), 1920x1080 and 1080x1920.
set -euo pipefail
cd "$(dirname "$0")/../.."
OUT="${1:-/tmp/quizmoor-gallery}"
BIN="${BUILD_DIR:-build}/screenshot"
mkdir -p "$OUT"
PAGES=(Controls Surfaces Feedback Tokens Dialog)
for page in "${PAGES[@]}"; do
  for size in 1280x720 599x1300 1920x1080 1080x1920; do
    QT_QUICK_BACKEND=software "$BIN" --size "$size" --qml "tools/gallery/DsGallery$page.qml" \
      --out "$OUT/$page-$size.png" --wait 1500
  done
done
if [ "${BACKENDS:-0}" = 1 ]; then
  for page in "${PAGES[@]}"; do
    QT_QPA_PLATFORM=xcb QT_QUICK_BACKEND=software "$BIN" --size 1280x720 \
      --qml "tools/gallery/DsGallery$page.qml" --out "$OUT/$page-xcb-software.png" --wait 1500
    QT_QPA_PLATFORM=xcb "$BIN" --size 1280x720 \
      --qml "tools/gallery/DsGallery$page.qml" --out "$OUT/$page-xcb-default.png" --wait 1500
    printf '%s: ' "$page"
    compare -metric AE -fuzz 6% "$OUT/$page-xcb-software.png" "$OUT/$page-xcb-default.png" \
      "$OUT/$page-backend-diff.png" 2>&1 || true
    echo " pixels differ (text and edge antialiasing; see $page-backend-diff.png)"
  done
fi
echo "Pictures in $OUT"
