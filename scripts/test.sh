#!/usr/bin/env bash
# Installs the dependencies, builds, and runs every test: once in a normal
# build and once under AddressSanitizer + UndefinedBehaviorSanitizer.
#   scripts/test.sh            both builds
#   scripts/test.sh --quick    the normal build only
set -euo pipefail
cd "$(dirname "$0")/.."

started=$(date +%s)
phase_start=$started
# Prints how long the phase that just ended took, so that a CI log shows
# where the time goes.
phase_done() {
  local now
  now=$(date +%s)
  echo "== $1: $((now - phase_start)) s (total $((now - started)) s) =="
  phase_start=$now
}

bash scripts/install-deps.sh
phase_done "dependencies"

jobs=$(nproc 2>/dev/null || echo 2)

# A release whose g++ is too old builds with clang and libc++ (see
# scripts/libcxx-deps.sh, which install-deps.sh ran there). The release
# files, the other systems and fuzzing are made and run on Debian 12.
toolchain=()
if [ -f build-deps/libcxx/toolchain.cmake ]; then
  toolchain=(-DCMAKE_TOOLCHAIN_FILE="$PWD/build-deps/libcxx/toolchain.cmake")
fi

# A compiler cache for this checkout: the release build (scripts/release.sh)
# compiles what the normal build just compiled, with the same flags.
export CCACHE_DIR=${CCACHE_DIR:-$PWD/build-ccache}
# Depend mode hashes the sources and the headers the compiler reports, so a
# cold cache costs no second pass of the preprocessor.
export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1 CCACHE_DEPEND=1
export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache

echo "== formatting =="
bash scripts/check-format.sh
phase_done "formatting"

run_suite() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja "${toolchain[@]}" "$@"
  cmake --build "$dir" -j "$jobs"
  phase_done "build $dir"
  (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 300)
  phase_done "tests $dir"
}

echo "== normal build =="
run_suite build -DCMAKE_BUILD_TYPE=Release

if [ "${1:-}" != "--quick" ] && [ ${#toolchain[@]} -eq 0 ]; then
  # The release files, and the self-contained program tried on other systems.
  echo "== release files and other systems =="
  bash scripts/release.sh --image
  phase_done "release files"
  bash tests/systems/run.sh
  phase_done "other systems"
fi

if [ "${1:-}" != "--quick" ]; then
  echo "== AddressSanitizer + UndefinedBehaviorSanitizer build =="
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  run_suite build-sanitize -DCMAKE_BUILD_TYPE=Debug -DML_SANITIZE=ON
fi

if [ "${1:-}" != "--quick" ] && [ ${#toolchain[@]} -eq 0 ]; then
  # A fixed seed, so that the short runs try the same inputs every time; the
  # targets that guard the written-text path get a minute each.
  echo "== fuzzing (60 s for the written-text targets, 5 s for the others, seed ${ML_FUZZ_SEED:-1}) =="
  ML_FUZZ_SEED=${ML_FUZZ_SEED:-1} ML_FUZZ_LONG_SECONDS=60 bash scripts/fuzz.sh 5
  phase_done "fuzzing"
fi
