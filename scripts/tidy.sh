#!/usr/bin/env bash
# Runs clang-tidy with the checks in .clang-tidy over the project's own C++ sources (their
# headers too, not Qt's or generated ones), using the compile database of the build in
# build/ (or $BUILD_DIR). Fails on any finding. Extra arguments go to run-clang-tidy.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build}"
RUNNER="$(command -v run-clang-tidy-19 || true)"
if [ -z "$RUNNER" ]; then
  echo "tidy: run-clang-tidy-19 is missing (scripts/deps.sh test installs clang-tidy-19)" >&2
  exit 1
fi
if [ ! -f "$BUILD_DIR/compile_commands.json" ]; then
  echo "tidy: no compile database in $BUILD_DIR (build first)" >&2
  exit 1
fi
root="$(pwd)"
build="$(cd "$BUILD_DIR" && pwd)"
# The project's own translation units: not the generated ones in the build folder.
mapfile -t files < <(python3 - "$build/compile_commands.json" "$root" "$build" <<'PY'
import json, os, sys
db, root, build = sys.argv[1], sys.argv[2], sys.argv[3]
seen = set()
for entry in json.load(open(db)):
    path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    if path.startswith(build + os.sep) or not path.startswith(root + os.sep):
        continue
    rel = os.path.relpath(path, root)
    if rel.split(os.sep)[0] in ("app", "engine", "host", "quizbank", "tests", "tools", "bench") and rel not in seen:
        seen.add(rel)
        print(path)
PY
)
echo "tidy: ${#files[@]} files"
"$RUNNER" -quiet -p "$BUILD_DIR" -j "$(nproc)" \
  -extra-arg=-Wno-unknown-warning-option -extra-arg=-Wno-unused-command-line-argument "$@" "${files[@]}" \
  > "$BUILD_DIR/tidy.log" 2>&1 && status=0 || status=$?
grep -E "(warning|error):" "$BUILD_DIR/tidy.log" | sort -u || true
if [ "$status" -ne 0 ]; then
  echo "tidy: findings (full output in $BUILD_DIR/tidy.log)" >&2
  exit "$status"
fi
echo "tidy: clean"
