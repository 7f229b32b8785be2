#!/usr/bin/env bash
# scripts/fuzz.sh [SECONDS] — builds every fuzz target (fuzz/*Fuzz.cpp) with
# clang's libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer (leak
# checks on) into build-fuzz/, runs each for SECONDS (default 60) starting
# from its committed corpus, and prints executions and coverage per target.
# Fails on the first crash, sanitizer report or leak; the input that caused
# it is kept as build-fuzz/crashes/<target>-*. Inputs the run discovers stay
# in build-fuzz/work/, never in the repository: a fixed crash's input is added
# to fuzz/corpus/<target>/ by hand.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH="${1:-60}"
BUILD_DIR="${TS_FUZZ_BUILD_DIR:-build-fuzz}"
./scripts/install-deps.sh
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTS_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$BUILD_DIR" --target fuzz_targets -j "${TS_JOBS:-$(nproc)}"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:symbolize=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
mkdir -p "$BUILD_DIR/crashes" "$BUILD_DIR/logs"
summary="$BUILD_DIR/fuzz-summary.txt"
printf '%-18s %12s %8s %8s %8s\n' target executions exec/s cov ft > "$summary"
status=0
for bin in "$BUILD_DIR"/fuzz/fuzz_*; do
  name="$(basename "$bin")"
  kind="${name#fuzz_}"
  work="$BUILD_DIR/work/$kind"
  mkdir -p "$work"
  log="$BUILD_DIR/logs/$kind.log"
  echo "fuzz: $name for ${SECONDS_EACH}s"
  if ! "$bin" -max_total_time="$SECONDS_EACH" -print_final_stats=1 -timeout=10 -rss_limit_mb=4096 \
      -artifact_prefix="$BUILD_DIR/crashes/$kind-" "$work" "fuzz/corpus/$kind" >"$log" 2>&1; then
    echo "fuzz: $name FAILED (log $log)"
    grep -E "ERROR|runtime error|SUMMARY|Test unit written" "$log" | head -20 || true
    status=1
  fi
  execs="$(grep -oE 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -oE '[0-9]+$' | tail -1)"
  rate="$(grep -oE 'stat::average_exec_per_sec: *[0-9]+' "$log" | grep -oE '[0-9]+$' | tail -1)"
  last="$(grep -E '^#[0-9]+' "$log" | tail -1)"
  cov="$(grep -oE 'cov: [0-9]+' <<<"$last" | grep -oE '[0-9]+' || true)"
  ft="$(grep -oE 'ft: [0-9]+' <<<"$last" | grep -oE '[0-9]+' || true)"
  printf '%-18s %12s %8s %8s %8s\n' "$kind" "${execs:-?}" "${rate:-?}" "${cov:-?}" "${ft:-?}" >> "$summary"
done
cat "$summary"
exit $status
