#!/usr/bin/env bash
# man_page_test.sh PROGRAM PAGE: every option PROGRAM --help shows has its own entry
# in the manual page (a .B, .BI or .BR line that starts with it), and groff reads the
# page without a warning.
set -uo pipefail
program="$1" page="$2"
here="$(cd "$(dirname "$0")" && pwd)"
help=$("$program" --help) || { echo "$program --help failed" >&2; exit 1; }
mapfile -t options < <(printf '%s\n' "$help" | grep -oE '(^|[[:space:]])--[a-z0-9][a-z0-9-]*' | sed 's/^[[:space:]]*//' | sort -u)
if [ "${#options[@]}" -lt 2 ]; then
  echo "$program --help lists no options:" >&2
  printf '%s\n' "$help" >&2
  exit 1
fi
if [[ "$page" == *.gz ]]; then source_text=$(gzip -dc "$page"); else source_text=$(cat "$page"); fi
# The entries' first words, with groff's \- read as a plain hyphen.
entries=$(printf '%s\n' "$source_text" | sed -n 's/^\.B[IR]\{0,1\}[[:space:]]\{1,\}//p' | sed 's/\\-/-/g' |
  awk '{print $1}' | tr -d '"')
missing=0
for o in "${options[@]}"; do
  if ! grep -qxF -- "$o" <<<"$entries"; then
    echo "$page: no entry for $o, which $program --help shows" >&2
    missing=1
  fi
done
[ "$missing" -eq 0 ] || exit 1
echo "${#options[@]} options, all in $page"
status=0
bash "$here/validate.sh" man "$page" || status=$?
exit "$status"
