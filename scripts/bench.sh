#!/usr/bin/env bash
# Builds the release preset and runs the benchmarks: one per performance goal, each
# measured against a floor built in the same run. Prints one table at the end: the
# goal, the figure, the floor, their ratio and whether the goal is met; exits 3 when
# one is not. Extra arguments go to the benchmark program (e.g. --benchmark_filter=Goal1).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
jobs="${TOLVARIN_JOBS:-$(nproc)}"
cmake --build --preset release -j"$jobs" --target tolvarin_bench
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software
exec build/release/bench/tolvarin_bench --benchmark_filter="${TOLVARIN_BENCH_FILTER:-Goal}" "$@"
