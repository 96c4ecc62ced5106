# Sourced by test.sh --sanitize and fuzz.sh: one AddressSanitizer + UndefinedBehaviorSanitizer
# tree (build/asan) holds both the tests and the libFuzzer harnesses, so CI compiles the
# sanitized layers once. With clang and libFuzzer every layer is built with coverage for the
# harnesses; without them (gcc alone) the tree holds the tests only.
ASAN_BUILD=build/asan
# Assertions stay on (no NDEBUG); -O1 is the sanitizers' own advice: a cheap compile that
# still runs the tests and the fuzz minute briskly. Line tables are all a report needs.
ASAN_CONFIG=(-DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1"
             -DQUENVALE_SANITIZE=ON -DQUENVALE_BENCH=OFF)
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# Sets ASAN_FUZZ_CXX to a clang that links libFuzzer, or leaves it empty.
asan_find_fuzz_compiler() {
  ASAN_FUZZ_CXX=$(command -v clang++-14 || command -v clang++ || true)
  [ -n "$ASAN_FUZZ_CXX" ] || return 0
  local probe
  probe=$(mktemp -d)
  if ! echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' |
       "$ASAN_FUZZ_CXX" -x c++ -fsanitize=fuzzer - -o "$probe/probe" 2>/dev/null; then
    ASAN_FUZZ_CXX=""
  fi
  rm -rf "$probe"
}

# Configures build/asan the same way whichever script comes first, so the second one finds
# every object already built.
asan_configure() {
  asan_find_fuzz_compiler
  local extra=()
  if [ -n "$ASAN_FUZZ_CXX" ]; then
    extra=(-DCMAKE_CXX_COMPILER="$ASAN_FUZZ_CXX" -DQUENVALE_FUZZ=ON)
  fi
  cmake -S . -B "$ASAN_BUILD" -G Ninja "${ASAN_CONFIG[@]}" "${extra[@]}" "$@"
}
