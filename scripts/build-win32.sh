#!/usr/bin/env bash
# Cross-builds the Windows pieces (the Win32 host with the stand-in engine, the Windows
# services, their tests) with mingw-w64 into build-win/ (or $WIN_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
WIN_BUILD_DIR="${WIN_BUILD_DIR:-build-win}"
if [ ! -f "$WIN_BUILD_DIR/build.ninja" ]; then
  launcher=()
  if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  fi
  cmake -S . -B "$WIN_BUILD_DIR" -G Ninja --toolchain cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" "$@"
fi
cmake --build "$WIN_BUILD_DIR" --parallel "$(nproc)"
