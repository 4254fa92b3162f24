#!/usr/bin/env bash
# validate.sh desktop|metainfo|tree|man FILE: the desktop's own validator for that kind
# of file (tree: an installed root, its metainfo checked against its launcher entry and
# icons). Any complaint fails, warnings too; exit 77 (skipped) without the tool.
set -uo pipefail
kind="$1" file="$2"
case "$kind" in
  desktop) tool=desktop-file-validate; cmd=(desktop-file-validate "$file") ;;
  # --no-net: a build with screenshots lists them before they are published.
  metainfo) tool=appstreamcli; cmd=(appstreamcli validate --no-net --pedantic "$file") ;;
  tree) tool=appstreamcli; cmd=(appstreamcli validate-tree --no-net --pedantic "$file") ;;
  man) tool=groff; cmd=() ;;
  *) echo "validate.sh: unknown kind '$kind'" >&2; exit 2 ;;
esac
if ! command -v "$tool" >/dev/null 2>&1; then
  echo "validate.sh: $tool is not installed (scripts/setup.sh installs it); skipped"
  exit 77
fi
if [ ! -e "$file" ]; then
  echo "validate.sh: $file: no such file" >&2
  exit 1
fi
if [ "$kind" = man ]; then
  # groff's own warnings (unknown macros, bad escapes, lines it cannot fill).
  if [[ "$file" == *.gz ]]; then text=$(gzip -dc "$file"); else text=$(cat "$file"); fi
  out=$(printf '%s\n' "$text" | LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z 2>&1)
  rc=$?
else
  out=$("${cmd[@]}" 2>&1)
  rc=$?
fi
[ -z "$out" ] || printf "%s\n" "$out"
if [ "$rc" -ne 0 ]; then
  echo "validate.sh: $file: $tool failed (exit $rc)" >&2
  exit 1
fi
# Warnings and pedantic notes do not change the exit status of every tool: read them.
if grep -Eiq '(^|[[:space:]])(error|warning|hint)s?:|^[EWIP]: ' <<<"$out"; then
  echo "validate.sh: $file: $tool has complaints" >&2
  exit 1
fi
exit 0
