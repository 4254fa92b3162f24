#!/usr/bin/env bash
# Replays the recordings in tests/golden/recordings on the builds beside the release and
# sanitizer ones (scripts/test.sh replays them there): clang 14; gcc with fused
# multiply-adds available (-march=x86-64-v3); arm64, cross-built and run under qemu; and
# the browser's build of the headless replayer under Node. Each must end every recording
# on its recorded digest. A build that cannot be made here is skipped with a line that
# says why. The arm64 and browser builds are skipped on fewer than 8 cores unless
# TOLVARIN_CROSS=1 (scripts/test-all.sh sets it); TOLVARIN_CROSS=0 always skips them.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${TOLVARIN_JOBS:-$(nproc)}"

skip() { echo "test-builds: SKIPPED the $1 build: $2"; }
build_and_replay() {
  local preset=$1
  echo "test-builds: the $preset build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j"$jobs"
  ctest --preset "$preset" -j"$jobs"
}

if command -v clang++-14 >/dev/null 2>&1; then
  build_and_replay clang
else
  skip clang "clang++-14 is not installed (scripts/setup.sh installs it)"
fi

if grep -qw fma /proc/cpuinfo && grep -qw avx2 /proc/cpuinfo; then
  build_and_replay fused
  # The build may fuse (it is full of AVX code) and our code does not: the flag holds.
  sim=build/fused/sim/tolvarin-sim
  vex=$(objdump -d --no-show-raw-insn "$sim" | grep -cE '\bv(mov|add|mul)s[sd]\b' || true)
  fused=$(objdump -d --no-show-raw-insn "$sim" | grep -cE '\bvf(n)?m(add|sub)[0-9]*[ps][sd]\b' || true)
  if [ "$vex" -eq 0 ] || [ "$fused" -ne 0 ]; then
    echo "test-builds: the fused build has $vex AVX float instructions and $fused fused multiply-adds;" \
         "expected some and none" >&2
    exit 1
  fi
  echo "test-builds: the fused build: $vex AVX float instructions, no fused multiply-add"
else
  skip fused "this CPU has no FMA and AVX2, so an x86-64-v3 program cannot run here"
fi

cross="${TOLVARIN_CROSS:-auto}"
cores=$(nproc)
if [ "$cross" = 0 ] || { [ "$cross" = auto ] && [ "$cores" -lt 8 ]; }; then
  why="$cores cores here; the cross builds run on 8 or more, or with TOLVARIN_CROSS=1 (scripts/test-all.sh)"
  [ "$cross" = 0 ] && why="TOLVARIN_CROSS=0"
  skip arm64 "$why"
  skip browser-replayer "$why"
  exit 0
fi

if prefix=$(bash scripts/setup-cross.sh | tail -n 1) && [ -d "$prefix/lib" ]; then
  TOLVARIN_CROSS_PREFIX="$prefix" build_and_replay arm64
  # Box2D comes from the build without fused multiply-adds, and nothing in the program fuses.
  sim=build/arm64/sim/tolvarin-sim
  fused=$(aarch64-linux-gnu-objdump -d --no-show-raw-insn "$sim" | grep -cE '\bf(n)?m(add|sub)\b' || true)
  if aarch64-linux-gnu-readelf -d "$sim" | grep -q 'libbox2d' || [ "$fused" -ne 0 ]; then
    echo "test-builds: the arm64 program links Debian's Box2D or has $fused fused multiply-adds" >&2
    exit 1
  fi
  echo "test-builds: the arm64 build: no fused multiply-add, Box2D built without them"
else
  skip arm64 "the arm64 cross compiler, libraries or qemu could not be installed (scripts/setup-cross.sh)"
fi

if prefix=$(bash scripts/setup-web.sh | tail -n 1) && [ -d "$prefix/lib" ]; then
  TOLVARIN_WEB_PREFIX="$prefix" build_and_replay web-replay
else
  skip browser-replayer "Emscripten and the browser libraries could not be set up (scripts/setup-web.sh)"
fi
