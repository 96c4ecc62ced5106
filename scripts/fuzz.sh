#!/usr/bin/env bash
# Fuzzing the loaders with libFuzzer: clang, AddressSanitizer and UndefinedBehaviorSanitizer,
# in the tree the sanitized tests build in too (build/asan, scripts/asan-tree.sh), so after
# `scripts/test.sh --sanitize` the harnesses are already built.
#   scripts/fuzz.sh build                  configure and build the harnesses
#   scripts/fuzz.sh replay                 every corpus file once through its harness
#   scripts/fuzz.sh run SECONDS [NAME...]  fuzz each harness (all by default) for SECONDS
# Harnesses are tests/fuzz/fuzz_<name>.cpp, their corpora tests/fuzz/corpus/<name> (kept in
# the repository; a crash found is added there as a regression file). New inputs a run finds
# go to build/asan/found/<name>, crashes to build/asan/crashes/.
# QUENVALE_FUZZ_JOBS harnesses run at once (3), each on one core, under a memory limit.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/asan-tree.sh
BUILD=$ASAN_BUILD
CORPUS=tests/fuzz/corpus
RSS_LIMIT_MB=${QUENVALE_FUZZ_RSS_MB:-2048}
PARALLEL=${QUENVALE_FUZZ_JOBS:-3}
export ALSOFT_DRIVERS=null

asan_find_fuzz_compiler
if [ -z "$ASAN_FUZZ_CXX" ]; then
  echo "fuzz: clang with libFuzzer is missing (clang-14 and libclang-rt-14-dev; scripts/install-deps.sh installs them)" >&2
  exit 1
fi

harnesses() {
  for f in tests/fuzz/fuzz_*.cpp; do basename "$f" .cpp | sed 's/^fuzz_//'; done
}

build() {
  asan_configure >/dev/null
  cmake --build "$BUILD" -j"${QUENVALE_JOBS:-$(nproc)}" --target $(harnesses | sed 's/^/fuzz_/')
}

replay() {
  local failed=0
  for name in $(harnesses); do
    local files=("$CORPUS/$name"/*)
    [ -e "${files[0]}" ] || continue
    if "$BUILD/tests/fuzz/fuzz_$name" -rss_limit_mb="$RSS_LIMIT_MB" -timeout=30 "${files[@]}" \
         >"$BUILD/replay-$name.log" 2>&1; then
      echo "fuzz: replayed ${#files[@]} files of $name"
    else
      echo "fuzz: $name failed on its corpus; see $BUILD/replay-$name.log" >&2
      tail -n 30 "$BUILD/replay-$name.log" >&2
      failed=1
    fi
  done
  return $failed
}

run() {
  local seconds=$1
  shift
  local names=("$@")
  [ ${#names[@]} -gt 0 ] || mapfile -t names < <(harnesses)
  mkdir -p "$BUILD/crashes"
  local pids=() failed=0
  for name in "${names[@]}"; do
    mkdir -p "$BUILD/found/$name"
    "$BUILD/tests/fuzz/fuzz_$name" -max_total_time="$seconds" -rss_limit_mb="$RSS_LIMIT_MB" -timeout=30 \
      -max_len=16384 -print_final_stats=1 -artifact_prefix="$BUILD/crashes/$name-" \
      "$BUILD/found/$name" "$CORPUS/$name" >"$BUILD/run-$name.log" 2>&1 &
    pids+=("$!:$name")
    while [ "$(jobs -rp | wc -l)" -ge "$PARALLEL" ]; do wait -n || true; done
  done
  for entry in "${pids[@]}"; do
    local pid=${entry%%:*} name=${entry#*:}
    if wait "$pid"; then
      echo "fuzz: $name: $(grep -E 'stat::number_of_executed_units|stat::peak_rss_mb' "$BUILD/run-$name.log" | tr -s ' ' | tr '\n' ' ')"
    else
      echo "fuzz: $name found a fault; see $BUILD/run-$name.log and $BUILD/crashes/" >&2
      grep -A 25 -m1 -E 'ERROR|fuzz finding|runtime error' "$BUILD/run-$name.log" >&2 || tail -n 30 "$BUILD/run-$name.log" >&2
      failed=1
    fi
  done
  return $failed
}

case "${1:-}" in
  build) build ;;
  replay) replay ;;
  run) [ $# -ge 2 ] || { echo "usage: $0 run SECONDS [NAME...]" >&2; exit 2; }; shift; run "$@" ;;
  *) echo "usage: $0 build | replay | run SECONDS [NAME...]" >&2; exit 2 ;;
esac
