#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
#   scripts/test.sh              optimised build with debug info (build/release)
#   scripts/test.sh --sanitize   AddressSanitizer + UndefinedBehaviorSanitizer (build/asan,
#                                with clang also the fuzz harnesses: scripts/asan-tree.sh)
#   scripts/test.sh --tsan       ThreadSanitizer (build/tsan), only the tests of engines
#                                running side by side on threads
#   scripts/test.sh --shuffle    every test program of build/release in a random order, five
#                                times over: no test may lean on what another left behind
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
JOBS=${QUENVALE_JOBS:-$(nproc)}  # QUENVALE_JOBS caps the build and test jobs on a shared machine
CTEST_EXTRA=()

if [ "${1:-}" = "--tsan" ]; then
  BUILD=build/tsan
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUENVALE_TSAN=ON -DQUENVALE_BENCH=OFF
  cmake --build "$BUILD" -j"$JOBS" --target engine_tests app_tests
  export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
  export QUENVALE_CONTENT_DIR="$PWD/content"
  # ThreadSanitizer cannot map its shadow memory with the kernel's widest address randomisation.
  RUN=()
  if ! "$BUILD/tests/engine_tests" --gtest_list_tests >/dev/null 2>&1 && command -v setarch >/dev/null; then
    RUN=(setarch "$(uname -m)" -R)
  fi
  "${RUN[@]}" "$BUILD/tests/engine_tests" --gtest_filter='EnginesSideBySide*'
  "${RUN[@]}" "$BUILD/tests/app_tests" --gtest_filter='TwoEngines*'
  exit 0
fi

SHUFFLE=0
# The solver's proofs of every shipped level and the generator's searches replay thousands of
# positions and lean on nothing another test leaves behind: the release run proves them once;
# shuffled five times or under the sanitizers (ten times slower) they would only be slow. So
# would the restores of the longest shipped solutions (each half a second or more sanitized).
PROOFS_ONLY_ONCE="-Solver.ProvesEveryShippedLevelWithParItsShortestLength:*LevelTeachingTest*:Generator.ASeed*:Generator.TheLevel*:Generator.TheMechanics*"
for level in epilogue fiends_errand hanging_stair heart_of_forge quenvale_summit soul_ferry sunken_crown vales_gate; do
  PROOFS_ONLY_ONCE="$PROOFS_ONLY_ONCE:PositionRestore/ShippedSolution.*/$level"
done

if [ "${1:-}" = "--shuffle" ]; then
  SHUFFLE=1
  shift
fi

if [ "${1:-}" = "--sanitize" ]; then
  source scripts/asan-tree.sh
  BUILD=$ASAN_BUILD
  asan_configure
  # clang 14's LeakSanitizer can crash in its own thread tracer at exit ("Tracer caught
  # signal 11") after every test passed; a test that fails a second time still fails.
  CTEST_EXTRA=(--repeat until-pass:2)
  export GTEST_FILTER="$PROOFS_ONLY_ONCE"
else
  BUILD=build/release
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi

cmake --build "$BUILD" -j"$JOBS"

# Windowed tests need a display: without one, they run under a virtual X server with
# Mesa's software renderer (and skip, saying why, if even that is unavailable).
RUNNER=()
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  RUNNER=(xvfb-run -a -s "-screen 0 1280x720x24")
  export LIBGL_ALWAYS_SOFTWARE=1
fi
export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"
if [ "$SHUFFLE" = 1 ]; then
  # A new order every run; QUENVALE_TEST_SEED=N replays the order of the run that printed N.
  SEED=${QUENVALE_TEST_SEED:-$((RANDOM + 1))}
  export QUENVALE_CONTENT_DIR="$PWD/content" GTEST_FILTER="$PROOFS_ONLY_ONCE"
  for program in engine_tests game_tests platform_tests app_tests alloc_tests; do
    echo "== $program, shuffled with seed $SEED, five times"
    "${RUNNER[@]}" "$BUILD/tests/$program" --gtest_shuffle --gtest_random_seed="$SEED" --gtest_repeat=5 --gtest_brief=1
  done
  exit 0
fi
"${RUNNER[@]}" ctest --test-dir "$BUILD" --output-on-failure -j"$JOBS" --timeout 300 "${CTEST_EXTRA[@]}"
