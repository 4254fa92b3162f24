#!/usr/bin/env bash
# Keeps functions short enough to read in one go: none over 60 lines (from the line of
# its opening brace to the line of its closing one) in the engine, the programs and the
# game. Tests and benchmarks aside.
# usage: check_function_length.sh [ROOT] [LIMIT]   (exits 1 and lists every long one)
set -uo pipefail
root="${1:-.}"
limit="${2:-60}"
cd "$root" || { echo "check_function_length: cannot enter $root" >&2; exit 2; }

dirs=()
for d in engine app sim tools main aliens results frontend game; do [ -d "$d" ] && dirs+=("$d"); done
[ ${#dirs[@]} -eq 0 ] && { echo "check_function_length: no sources"; exit 0; }

files=$(find "${dirs[@]}" -type f \( -name '*.cpp' -o -name '*.cc' -o -name '*.h' -o -name '*.hpp' \) | sort)
[ -z "$files" ] && { echo "check_function_length: no sources"; exit 0; }

# A brace counter, not a parser: comments, strings and preprocessor lines are blanked,
# then each '{' outside a function is classed by the text before it. A declarator that
# ends in ')' (maybe with const, noexcept, override, a trailing return type or a
# constructor's member list) opens a function; namespace, class, struct, union and
# enum open a scope whose functions are counted one by one; anything else (an
# initialiser) is folded into the text before the next brace.
# shellcheck disable=SC2086
awk -v limit="$limit" '
function reset_file() { depth = 0; in_comment = 0; pending = ""; fdepth = -1; continued = 0 }
function classify(text,    t, n, i, c) {
  t = text
  gsub(/^[ \t]+|[ \t]+$/, "", t)
  while (t ~ /^\[\[[^]]*\]\][ \t]*/) sub(/^\[\[[^]]*\]\][ \t]*/, "", t)
  while (t ~ /^template[ \t]*</) {
    # Drop "template <...>" with nested angle brackets.
    n = 0
    for (i = 1; i <= length(t); i++) {
      c = substr(t, i, 1)
      if (c == "<") n++
      else if (c == ">") { n--; if (n == 0) break }
    }
    t = substr(t, i + 1)
    gsub(/^[ \t]+/, "", t)
  }
  if (t ~ /^(inline[ \t]+)?namespace([ \t]|$)/ || t ~ /^extern[ \t]*""/) return "s"
  if (t ~ /^(typedef[ \t]+)?(class|struct|union|enum)([ \t]|$)/) return "s"
  if (t ~ /\)[ \t]*((const|noexcept|override|final|mutable|volatile|&|&&)[ \t]*)*(->[^=;]*)?$/) return "f"
  if (t ~ /\)[ \t]*((const|noexcept)[ \t]*)*:[^:]/ && t ~ /[)}]$/ && t !~ /=/) return "f"
  return "i"
}
function name_of(text,    t, p, n, parts) {
  t = text
  p = index(t, "(")
  if (p > 0) t = substr(t, 1, p - 1)
  gsub(/[ \t]+$/, "", t)
  n = split(t, parts, /[ \t*&]+/)
  return n > 0 ? parts[n] : "?"
}
FNR == 1 { reset_file() }
{
  line = $0
  # Preprocessor lines, and their continuations, say nothing about braces.
  if (continued) { continued = (line ~ /\\$/); next }
  if (!in_comment && line ~ /^[ \t]*#/) { continued = (line ~ /\\$/); next }
  out = ""
  i = 1
  L = length(line)
  while (i <= L) {
    c = substr(line, i, 1)
    if (in_comment) {
      if (c == "*" && substr(line, i + 1, 1) == "/") { in_comment = 0; i += 2; continue }
      i++; continue
    }
    two = substr(line, i, 2)
    if (two == "//") break
    if (two == "/*") { in_comment = 1; i += 2; continue }
    if (c == "\"" || c == "\047") {
      q = c; i++
      while (i <= L) {
        d = substr(line, i, 1)
        if (d == "\\") { i += 2; continue }
        if (d == q) break
        i++
      }
      i++
      out = out q q
      continue
    }
    out = out c
    i++
  }
  # Walk the braces and semicolons of what is left.
  L = length(out)
  for (i = 1; i <= L; i++) {
    c = substr(out, i, 1)
    if (fdepth >= 0) {
      if (c == "{") depth++
      else if (c == "}") {
        depth--
        if (depth == fdepth) {
          len = FNR - fstart + 1
          if (len > limit) { printf "%s:%d: %s is %d lines (at most %d)\n", FILENAME, fstart, fname, len, limit; bad = 1 }
          fdepth = -1; pending = ""
        }
      }
      continue
    }
    if (c == "{") {
      k = classify(pending)
      if (k == "f") { fdepth = depth; fstart = FNR; fname = name_of(pending); depth++; pending = ""; continue }
      kind[depth] = k
      depth++
      if (k == "s") pending = ""
      else saved[depth] = pending
      continue
    }
    if (c == "}") {
      if (depth > 0) depth--
      if (kind[depth] == "i") pending = saved[depth + 1] "{}"
      else pending = ""
      continue
    }
    if (c == ";" && (depth == 0 || kind[depth - 1] == "s")) { pending = ""; continue }
    pending = pending c
  }
  pending = pending " "
}
END { exit bad ? 1 : 0 }
' $files
rc=$?
if [ $rc -ne 0 ]; then
  echo "check_function_length: functions over $limit lines (see above); split them into named steps" >&2
  exit 1
fi
echo "check_function_length: every function is at most $limit lines"
