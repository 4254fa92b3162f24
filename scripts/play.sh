#!/usr/bin/env bash
# Builds the game and starts it. Extra arguments go to the tolvarin program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)" --target tolvarin
exec ./build/release/app/tolvarin "$@"
