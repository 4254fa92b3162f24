#!/usr/bin/env bash
# Builds the release preset and runs the benchmarks: one per performance goal, each
# measured against a floor built in the same run. Prints one table at the end: the
# goal, the figure, the floor, their ratio and whether the goal is met; exits 3 when
# one is not. Extra arguments go to the benchmark program (e.g. --benchmark_filter=Goal1);
# without them the browser frame is measured too, where Chromium is.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
jobs="${TOLVARIN_JOBS:-$(nproc)}"
cmake --build --preset release -j"$jobs" --target tolvarin_bench
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software
rc=0
build/release/bench/tolvarin_bench --benchmark_filter="${TOLVARIN_BENCH_FILTER:-Goal}" "$@" || rc=$?
# The browser frame, where Chromium is (scripts/bench-web.sh); not when one goal is asked for.
if [ -z "${TOLVARIN_BENCH_FILTER:-}" ] && [ $# -eq 0 ]; then
  if command -v chromium >/dev/null 2>&1; then
    web=0
    bash scripts/bench-web.sh || web=$?
    [ "$rc" -ne 0 ] || rc=$web
  else
    echo "bench: no chromium here; the browser frame is not measured"
  fi
fi
exit "$rc"
