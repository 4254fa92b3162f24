#!/usr/bin/env bash
# run_fuzzer.sh HARNESS WORKDIR CORPUS [SEED_DIR...]
# Replays every input of the corpus and the seed folders, then fuzzes for
# $TOLVARIN_FUZZ_SECONDS (20 unless set), or until $TOLVARIN_FUZZ_RUNS inputs if that
# comes first. New inputs go to WORKDIR/new, a finding to
# WORKDIR/finding-*; the corpus itself is only read. Non-zero on any finding.
set -euo pipefail
harness="$1"
work="$2"
shift 2
seconds="${TOLVARIN_FUZZ_SECONDS:-20}"
limits=(-max_total_time="$seconds")
if [ -n "${TOLVARIN_FUZZ_RUNS:-}" ]; then limits+=(-runs="$TOLVARIN_FUZZ_RUNS"); fi
# The harnesses' scratch files on a memory file system, where syncing them costs nothing.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
mkdir -p "$work/new"
rm -f "$work"/finding-*
# -timeout: one input that runs for seconds is a hang; -rss_limit_mb: one that eats
# gigabytes is a memory blow-up. Both count as findings.
"$harness" "${limits[@]}" -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$work/finding-" "$work/new" "$@" 2>"$work/log" || {
  tail -n 60 "$work/log" >&2
  echo "fuzz: $(basename "$harness") found a fault; the input is in $work/finding-*" >&2
  exit 1
}
grep -E "^(stat::number_of_executed_units|stat::peak_rss_mb)|INITED|DONE" "$work/log" >&2 || true
