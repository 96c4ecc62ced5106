#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
#   scripts/test.sh              optimised build with debug info (build/release)
#   scripts/test.sh --sanitize   AddressSanitizer + UndefinedBehaviorSanitizer (build/asan)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

if [ "${1:-}" = "--sanitize" ]; then
  BUILD=build/asan
  CONFIG=(-DCMAKE_BUILD_TYPE=Debug -DQUENVALE_SANITIZE=ON -DQUENVALE_BENCH=OFF)
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
  export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
else
  BUILD=build/release
  CONFIG=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
fi

JOBS=${QUENVALE_JOBS:-$(nproc)}  # QUENVALE_JOBS caps the build and test jobs on a shared machine
cmake -S . -B "$BUILD" -G Ninja "${CONFIG[@]}"
cmake --build "$BUILD" -j"$JOBS"

# Windowed tests need a display: without one, they run under a virtual X server with
# Mesa's software renderer (and skip, saying why, if even that is unavailable).
RUNNER=()
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  RUNNER=(xvfb-run -a -s "-screen 0 1280x720x24")
  export LIBGL_ALWAYS_SOFTWARE=1
fi
export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"
"${RUNNER[@]}" ctest --test-dir "$BUILD" --output-on-failure -j"$JOBS" --timeout 300
