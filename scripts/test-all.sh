#!/usr/bin/env bash
# Everything there is to check: the suite, the suite under the sanitizers, the recordings
# replayed on the other builds (the arm64 and browser ones too, whatever the core count),
# and the browser tests.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/test.sh
TOLVARIN_PRESET=sanitize bash scripts/test.sh
TOLVARIN_CROSS=1 bash scripts/test-builds.sh
bash scripts/test-web.sh
