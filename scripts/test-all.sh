#!/usr/bin/env bash
# Every check there is, whatever the machine: the whole suite with the slow checks that
# scripts/test.sh leaves out on small machines, then the browser's.
set -euo pipefail
cd "$(dirname "$0")/.."
TOLVARIN_ALL=1 bash scripts/test.sh
bash scripts/test-web.sh
