#!/usr/bin/env bash
# Builds the whole project with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-sanitize/ (or $SANITIZE_BUILD_DIR; CMake option QUIZMOOR_SANITIZE=ON) and runs the
# whole test suite under them. A memory error, a leak or undefined behaviour stops the
# process that has it, so its test fails. Extra arguments go to ctest (-R tst_logger).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
BUILD_DIR="${SANITIZE_BUILD_DIR:-build-sanitize}"
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
# -O1 with line tables: the usual level for the sanitizers, and quicker to build than -O2 -g.
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIZMOOR_SANITIZE=ON \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
  -DQUIZMOOR_BUILD_BENCH=OFF -DQUIZMOOR_BUILD_TOOLS=OFF "${launcher[@]}" >/dev/null
cmake --build "$BUILD_DIR" --parallel "$(nproc)"

supp="$PWD/scripts/sanitize-leaks.supp"
# Full allocation stacks: Qt is built without frame pointers, so the fast unwinder stops
# at the first Qt frame; reports then carry none of our frames and the suppressions
# cannot name the Qt function that made the allocation. Costs about twice the run time.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:strict_string_checks=1:detect_stack_use_after_return=0:check_initialization_order=1:fast_unwind_on_malloc=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$supp:print_suppressions=0"
cd "$BUILD_DIR"
ctest --output-on-failure --parallel "$(nproc)" --timeout 900 "$@"
