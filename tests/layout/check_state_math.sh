#!/usr/bin/env bash
# Play must come out to the same bits everywhere, so what feeds it uses the engine's own
# float functions (engine/state_math.h), never the C library's, whose last bit differs
# from one platform to the next. Drawing (engine/sdl, engine/web) and the tools may.
# usage: check_state_math.sh [ROOT]   (exits 1 and lists every call)
set -uo pipefail
root="${1:-.}"
cd "$root" || { echo "check_state_math: cannot enter $root" >&2; exit 2; }

fns='sin|cos|tan|asin|acos|atan|atan2|sinh|cosh|tanh|asinh|acosh|atanh|exp|exp2|expm1|log|log2|log10|log1p|pow|cbrt|hypot|fmod|remainder|remquo|erf|erfc|tgamma|lgamma'
call="(std::|::|[^A-Za-z0-9_:.>])(${fns})[fl]?[[:space:]]*\\("
dirs=()
for d in engine main aliens results frontend game sim; do [ -d "$d" ] && dirs+=("$d"); done
found=0
if [ ${#dirs[@]} -gt 0 ]; then
  while IFS= read -r hit; do
    file=${hit%%:*}
    case "$file" in engine/sdl/* | engine/web/*) continue ;; esac
    text=${hit#*:*:}
    # Comments may name a function.
    code=" ${text%%//*}"
    [[ $code =~ $call ]] || continue
    printf '%s: the C library'"'"'s maths where play is computed (use engine/state_math.h)\n' "$hit"
    found=1
  done < <(grep -rnE --include='*.h' --include='*.cpp' "$call" "${dirs[@]}" 2>/dev/null)
fi
if [ "$found" -ne 0 ]; then
  echo "check_state_math: library maths in the state path (see above)" >&2
  exit 1
fi
echo "check_state_math: play uses the engine's own maths"
