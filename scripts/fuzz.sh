#!/usr/bin/env bash
# Builds the libFuzzer targets with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer, replays the saved regression inputs, then runs
# each target for a bounded time on a copy of its seed corpus, two at a time.
#   scripts/fuzz.sh [SECONDS]     seconds per target (default 10)
# ML_FUZZ_LONG_SECONDS gives the targets that guard the written-text path
# (answers rewritten into their written form, printing written text, the output
# processor reading written text) a longer run of their own.
# ML_FUZZ_SEED fixes libFuzzer's seed, so that a short run (as in CI) tries
# the same inputs every time and does not fail on one run and pass on the next.
# Exit status 1 when any target found a crash, leak, hang or sanitizer report;
# the inputs are left in build-fuzz/findings/<target>/.
set -uo pipefail
cd "$(dirname "$0")/.." || exit

seconds=${1:-10}
build=${ML_FUZZ_BUILD_DIR:-build-fuzz}
jobs=${ML_FUZZ_JOBS:-2}
long_seconds=${ML_FUZZ_LONG_SECONDS:-$seconds}
long_targets=(fuzz_answer fuzz_written fuzz_output)
# The long runs first, so that the short ones fill the other core meanwhile.
targets=("${long_targets[@]}" fuzz_definition fuzz_config fuzz_values fuzz_patch_value)

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:allocator_may_return_null=1
export LSAN_OPTIONS=suppressions=$PWD/fuzz/lsan-suppressions.txt
# Targets that run jq need full allocation stacks for the suppressions to match.
slow_unwind=(fuzz_output)
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

cmake -S . -B "$build" -G Ninja \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS=-O1 \
  -DML_FUZZ=ON -DML_BUILD_TESTS=OFF -DML_BUILD_SERVER=OFF >/dev/null || exit 1
cmake --build "$build" -j "$jobs" --target "${targets[@]}" || exit 1

# Runs one target; its table row goes to <target>.row, and <target>.failed
# is left when it found a problem.
run_target() {
  local t=$1
  local bin="$build/fuzz/$t"
  local findings="$build/findings/$t"
  local corpus="$build/corpus/$t"
  local log="$build/findings/$t.log"
  local time_limit=$seconds
  local l
  for l in "${long_targets[@]}"; do [ "$l" = "$t" ] && time_limit=$long_seconds; done
  rm -rf "$findings" "$log" "$build/findings/$t.row" "$build/findings/$t.failed"
  mkdir -p "$findings" "$corpus"
  cp -n fuzz/corpus/"$t"/* "$corpus"/ 2>/dev/null || true

  # Inputs that once failed must keep passing.
  local regressions=(fuzz/regressions/"$t"/*)
  if [ -e "${regressions[0]}" ]; then
    if ! ASAN_OPTIONS="$ASAN_OPTIONS:fast_unwind_on_malloc=0" "$bin" -timeout=10 -rss_limit_mb=2048 "${regressions[@]}" >"$log.replay" 2>&1; then
      echo "fuzz: $t fails on a saved regression input (see $log.replay)" >&2
      touch "$build/findings/$t.failed"
    fi
  fi

  local unwind="" s
  for s in "${slow_unwind[@]}"; do [ "$s" = "$t" ] && unwind=":fast_unwind_on_malloc=0"; done
  local start rc elapsed execs found
  start=$(date +%s)
  ASAN_OPTIONS="$ASAN_OPTIONS$unwind" "$bin" "$corpus" fuzz/corpus/"$t" -max_total_time="$time_limit" -timeout=10 -rss_limit_mb=2048 \
    -max_len=8192 -print_final_stats=1 -artifact_prefix="$findings/" ${ML_FUZZ_SEED:+-seed="$ML_FUZZ_SEED"} >"$log" 2>&1
  rc=$?
  elapsed=$(( $(date +%s) - start ))
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  found=$(find "$findings" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' \
    -o -name 'oom-*' -o -name 'slow-unit-*' \) | wc -l)
  if [ "$rc" -ne 0 ] && [ "$found" -eq 0 ]; then found=1; fi
  if [ "$found" -ne 0 ]; then
    echo "fuzz: $t found a problem (see $log)" >&2
    touch "$build/findings/$t.failed"
  fi
  printf '%-18s %12s %8s %9s\n' "$t" "${execs:-?}" "$elapsed" "$found" >"$build/findings/$t.row"
}

mkdir -p "$build/findings"
running=0
for t in "${targets[@]}"; do
  run_target "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait

status=0
rows=()
for t in "${targets[@]}"; do
  [ -e "$build/findings/$t.failed" ] && status=1
  rows+=("$(cat "$build/findings/$t.row" 2>/dev/null || printf '%-18s %12s' "$t" "no result")")
  [ -e "$build/findings/$t.row" ] || status=1
done

printf '%-18s %12s %8s %9s\n' target executions seconds findings
printf '%s\n' "${rows[@]}"
exit $status
