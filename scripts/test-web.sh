#!/usr/bin/env bash
# Builds the browser version and plays it in Debian's headless Chromium on an emulated
# phone (tests/web). Chromium comes from Debian's package; puppeteer-core, pinned in
# tests/web/package-lock.json, drives it and never downloads a browser of its own.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup-chromium.sh

bash scripts/web.sh --build-only
# The desktop's headless replayer plays back a run recorded in the browser.
if [ ! -f build/release/CMakeCache.txt ]; then
  bash scripts/setup.sh
  cmake --preset release >/dev/null
fi
cmake --build --preset release -j"${TOLVARIN_JOBS:-$(nproc)}" --target tolvarin-sim

cd tests/web
if [ ! -d node_modules/puppeteer-core ] || ! npm ls --silent >/dev/null 2>&1; then
  PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund
fi
export TOLVARIN_CHROMIUM=/usr/bin/chromium
export TOLVARIN_SIM="$PWD/../../build/release/sim/tolvarin-sim"
# One browser at a time: a small machine runs them in turn.
node --test --test-concurrency=1 ./*.test.js
