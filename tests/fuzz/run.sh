#!/usr/bin/env bash
# Builds the workbook reader's fuzz targets with clang and the sanitizers, then runs
# each for SECONDS (default 300) starting from the seed corpus.
# Usage: tests/fuzz/run.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/../.."
SECONDS_EACH="${1:-300}"
BUILD=build-fuzz
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIZMOOR_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$BUILD" -j2 --target fuzz_xlsx fuzz_xlsx_xml
for target in fuzz_xlsx fuzz_xlsx_xml; do
  seeds=tests/fuzz/seeds/xlsx
  [ "$target" = fuzz_xlsx_xml ] && seeds=tests/fuzz/seeds/xml
  corpus="$BUILD/corpus-$target"
  mkdir -p "$corpus" "$BUILD/findings"
  echo "== $target for ${SECONDS_EACH}s"
  "$BUILD/$target" "$corpus" "$seeds" -max_total_time="$SECONDS_EACH" \
    -max_len=65536 -rss_limit_mb=2048 -artifact_prefix="$BUILD/findings/$target-" -print_final_stats=1 \
    2>&1 | grep -E '^#|DONE|ERROR|SUMMARY|crash|stat::' || true
done
ls "$BUILD"/findings 2>/dev/null | grep . && { echo "findings in $BUILD/findings"; exit 1; }
echo "no findings"
