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
