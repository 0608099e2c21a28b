#!/usr/bin/env bash
# Builds the libFuzzer targets with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer, replays the saved regression inputs, then runs
# each target for a bounded time on a copy of its seed corpus.
#   scripts/fuzz.sh [SECONDS]     seconds per target (default 10)
# ML_FUZZ_SEED fixes libFuzzer's seed, so that a short run (as in CI) tries
# the same inputs every time and does not fail on one run and pass on the next.
# Exit status 1 when any target found a crash, leak, hang or sanitizer report;
# the inputs are left in build-fuzz/findings/<target>/.
set -uo pipefail
cd "$(dirname "$0")/.." || exit

seconds=${1:-10}
build=${ML_FUZZ_BUILD_DIR:-build-fuzz}
jobs=${ML_FUZZ_JOBS:-2}
targets=(fuzz_answer fuzz_definition fuzz_config fuzz_values fuzz_patch_value fuzz_reindent fuzz_output)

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

status=0
rows=()
for t in "${targets[@]}"; do
  bin="$build/fuzz/$t"
  findings="$build/findings/$t"
  corpus="$build/corpus/$t"
  rm -rf "$findings" && mkdir -p "$findings" "$corpus"
  cp -n fuzz/corpus/"$t"/* "$corpus"/ 2>/dev/null || true
  log="$build/findings/$t.log"

  # Inputs that once failed must keep passing.
  regressions=(fuzz/regressions/"$t"/*)
  if [ -e "${regressions[0]}" ]; then
    if ! ASAN_OPTIONS="$ASAN_OPTIONS:fast_unwind_on_malloc=0" "$bin" -timeout=10 -rss_limit_mb=2048 "${regressions[@]}" >"$log.replay" 2>&1; then
      echo "fuzz: $t fails on a saved regression input (see $log.replay)" >&2
      status=1
    fi
  fi

  unwind=""
  for s in "${slow_unwind[@]}"; do [ "$s" = "$t" ] && unwind=":fast_unwind_on_malloc=0"; done
  start=$(date +%s)
  ASAN_OPTIONS="$ASAN_OPTIONS$unwind" "$bin" "$corpus" fuzz/corpus/"$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=8192 -print_final_stats=1 -artifact_prefix="$findings/" ${ML_FUZZ_SEED:+-seed="$ML_FUZZ_SEED"} >"$log" 2>&1
  rc=$?
  elapsed=$(( $(date +%s) - start ))
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  found=$(find "$findings" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' \
    -o -name 'oom-*' -o -name 'slow-unit-*' \) | wc -l)
  if [ "$rc" -ne 0 ] && [ "$found" -eq 0 ]; then found=1; fi
  if [ "$found" -ne 0 ]; then
    status=1
    echo "fuzz: $t found a problem (see $log)" >&2
  fi
  rows+=("$(printf '%-18s %12s %8s %9s' "$t" "${execs:-?}" "$elapsed" "$found")")
done

printf '%-18s %12s %8s %9s\n' target executions seconds findings
printf '%s\n' "${rows[@]}"
exit $status
