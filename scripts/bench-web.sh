#!/usr/bin/env bash
# The browser frame bench: builds the browser version and plays it in Debian's headless
# Chromium on an emulated phone (390x844 at device scale 3) against a floor page in the
# same browser (bench/web/frame_bench.js). Prints one table; exits 3 when a goal is missed.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v chromium >/dev/null 2>&1; then
  echo "bench-web: no chromium here; the browser frame is not measured" >&2
  exit 0
fi
bash scripts/web.sh --build-only >/dev/null
(
  cd tests/web
  if [ ! -d node_modules/puppeteer-core ] || ! npm ls --silent >/dev/null 2>&1; then
    PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund >/dev/null
  fi
)
exec node bench/web/frame_bench.js
