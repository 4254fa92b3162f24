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

# The Debian package built and installed in a fresh bookworm chroot: the slowest check,
# so it runs where there are 8 cores or more (scripts/test-all.sh runs it anywhere), and
# once: with the release preset, as it does not depend on the preset.
if [ "$preset" != release ]; then
  echo "test: the chroot package build runs with the release preset only"
elif [ "${TOLVARIN_ALL:-0}" = 1 ] || [ "$(nproc)" -ge 8 ]; then
  if command -v debootstrap >/dev/null 2>&1; then
    # 77: skipped, and the script has said why.
    status=0
    bash tests/packaging/chroot_build_test.sh || status=$?
    [ "$status" -eq 0 ] || [ "$status" -eq 77 ] || exit "$status"
  else
    echo "test: the chroot package build is skipped: debootstrap is not installed"
  fi
else
  echo "test: the chroot package build is skipped on $(nproc) cores (fewer than 8); scripts/test-all.sh runs it"
fi
