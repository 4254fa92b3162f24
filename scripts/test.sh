#!/usr/bin/env bash
# Builds everything and runs the whole test suite; exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
preset="${TOLVARIN_PRESET:-release}"
cmake --preset "$preset" >/dev/null
jobs="${TOLVARIN_JOBS:-$(nproc)}"
cmake --build --preset "$preset" -j"$jobs"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software
ctest --preset "$preset" --output-on-failure -j"$jobs"

# The fuzzers, where clang is: every harness replays its corpus and fuzzes for a short
# while, all at once (each run is bounded in time, so more at once only shortens it).
# TOLVARIN_PRESET=fuzz runs them for ten minutes each instead, and nothing else.
if [ "$preset" != fuzz ] && command -v clang++ >/dev/null 2>&1; then
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz -j"$jobs"
  ctest --preset fuzz-short --output-on-failure -j"${TOLVARIN_FUZZ_JOBS:-8}"
fi
