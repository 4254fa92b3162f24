#!/usr/bin/env bash
# Every check there is, whatever the machine: the whole suite with the slow checks that
# scripts/test.sh leaves out on small machines, the suite under the sanitizers, the
# recordings replayed on the other builds (the arm64 and browser ones too), then the
# browser's.
set -euo pipefail
cd "$(dirname "$0")/.."
TOLVARIN_ALL=1 bash scripts/test.sh
TOLVARIN_PRESET=sanitize bash scripts/test.sh
TOLVARIN_CROSS=1 bash scripts/test-builds.sh
bash scripts/test-web.sh
