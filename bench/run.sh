#!/usr/bin/env bash
# Builds marrowlake-cli for speed (Release, in build-bench), writes the answers
# once, and runs the side-by-side benchmark. Extra arguments go to bench.py
# (for example --kinds tests, or --kinds wait).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ML_BENCH_BUILD:-$root/build-bench}"

"$root/scripts/install-deps.sh" >/dev/null
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DML_BUILD_TESTS=OFF -DML_BUILD_SERVER=OFF >/dev/null
cmake --build "$build" --target marrowlake-cli -j"${ML_BENCH_JOBS:-2}" >/dev/null
python3 "$root/bench/gen_answers.py" "$root/schema/models.json" "$build/answers"
exec python3 "$root/bench/bench.py" --cli "$build/marrowlake-cli" --answers "$build/answers" "$@"
