#!/usr/bin/env bash
# Keeps the layers apart: SDL only in the desktop and browser backends, no engine file
# reaching into the game, platform-free services free of the backends, the core free of
# the replays, the backends beside each other, the game's folders in one order, each engine folder one target over its
# own sources, and no sources at the repository root.
# usage: check_layout.sh [ROOT]   (exits 1 and lists every breach)
set -uo pipefail
root="${1:-.}"
cd "$root" || { echo "check_layout: cannot enter $root" >&2; exit 2; }

found=0
breach() { printf '%s\n' "$*"; found=1; }

# Lists "file:line:text" for an include pattern in the given folders' sources.
includes() {
  local pattern=$1; shift
  local dirs=()
  for d in "$@"; do [ -d "$d" ] && dirs+=("$d"); done
  [ ${#dirs[@]} -eq 0 ] && return 0
  grep -rnE --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.cc' --include='*.inc' \
    "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($pattern)" "${dirs[@]}" 2>/dev/null
}

engine_dirs=()
while IFS= read -r d; do engine_dirs+=("$d"); done < <(find engine -type d 2>/dev/null | sort)
backend_re='^engine/(sdl|web)(/|$)'
game_dirs=(main aliens results frontend game)

sdl_re='SDL2?/|SDL[_A-Za-z0-9]*\.h'
for d in "${engine_dirs[@]}"; do
  [[ $d =~ $backend_re ]] && continue
  while IFS= read -r hit; do
    case "${hit%%:*}" in "$d"/*/*) continue ;; esac  # deeper folders get their own turn
    breach "$hit: SDL outside the desktop/browser backend"
  done < <(includes "$sdl_re" "$d")
done
while IFS= read -r hit; do breach "$hit: the game includes SDL, Box2D or OpenSSL directly"; done \
  < <(includes "$sdl_re|box2d/|openssl/" "${game_dirs[@]}")

while IFS= read -r hit; do breach "$hit: the engine includes a game or app header"; done \
  < <(includes '(main|aliens|results|frontend|game|app)/' engine)

while IFS= read -r hit; do breach "$hit: the game includes a backend"; done \
  < <(includes 'engine/(sdl|web|headless)/' "${game_dirs[@]}")

while IFS= read -r hit; do breach "$hit: platform-free services include a backend"; done \
  < <(includes 'engine/(sdl|web|headless)/' engine/services)

# The core sees neither the backends, the services nor the replays built on it.
for d in "${engine_dirs[@]}"; do
  [[ $d =~ ^engine/(sdl|web|headless|services|replay)(/|$) ]] && continue
  while IFS= read -r hit; do
    case "${hit%%:*}" in "$d"/*/*) continue ;; esac
    breach "$hit: the engine core includes a backend, the services or the replays"
  done < <(includes 'engine/(sdl|web|headless|services|replay)/' "$d")
done

# The backends are siblings: none includes another, but for the platform part that the
# build picks (engine/web/*_parts.cpp fills in the SDL backend's platform_parts.h).
for b in sdl web headless; do
  case $b in sdl) others='web|headless' ;; web) others='sdl|headless' ;; headless) others='sdl|web' ;; esac
  while IFS= read -r hit; do
    file=${hit%%:*}
    if [ "$b" = web ] && [[ $file == engine/web/*_parts.cpp ]] && [[ $hit == *'"engine/sdl/'* ]]; then continue; fi
    breach "$hit: the $b backend includes a sibling backend"
  done < <(includes "engine/($others)/" "engine/$b")
done

# The shared SDL backend does not choose a platform itself: what differs lives in the
# platform part the build picks.
while IFS= read -r hit; do breach "$hit: the SDL backend chooses a platform itself"; done \
  < <(grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*(if|ifdef|ifndef|elif).*__EMSCRIPTEN__' engine/sdl 2>/dev/null)

# The game's folders point one way: game -> main -> aliens, results -> frontend. A
# folder includes only those below it, never one beside or above it (nor the programs).
game_rank() {
  case $1 in
    frontend) echo 0 ;; aliens | results) echo 1 ;; main) echo 2 ;; game) echo 3 ;; *) echo 4 ;;
  esac
}
for d in "${game_dirs[@]}"; do
  rank=$(game_rank "$d")
  while IFS= read -r hit; do
    target=${hit#*#*include*[\"<]}
    target=${target%%/*}
    [ "$target" = "$d" ] && continue
    [ "$(game_rank "$target")" -lt "$rank" ] && continue
    breach "$hit: $d includes $target, which is not below it"
  done < <(includes '(main|aliens|results|frontend|game|app|sim)/' "$d")
done

# One folder, one target, built from its own sources.
for d in "${engine_dirs[@]}"; do
  if ls "$d"/*.cpp >/dev/null 2>&1; then
    if [ ! -f "$d/CMakeLists.txt" ]; then
      breach "$d: sources but no CMakeLists.txt of its own"
      continue
    fi
    n=$(grep -cE '^[[:space:]]*add_(library|executable)[[:space:]]*\(' "$d/CMakeLists.txt")
    [ "$n" -eq 1 ] || breach "$d/CMakeLists.txt: $n targets, expected exactly one"
  fi
  if [ -f "$d/CMakeLists.txt" ]; then
    while IFS= read -r hit; do breach "$d/CMakeLists.txt:$hit: names a source outside its folder"; done \
      < <(grep -nE '(\.\./|\$\{(CMAKE|PROJECT)_SOURCE_DIR\}/|\$\{CMAKE_CURRENT_SOURCE_DIR\}/\.\.)[^[:space:])"]*\.(cpp|cc|c|h|hpp)' \
            "$d/CMakeLists.txt")
  fi
done

for f in *.cpp *.cc *.c *.h *.hpp; do
  [ -e "$f" ] && breach "$f: a source file at the repository root"
done

if [ "$found" -ne 0 ]; then
  echo "check_layout: the layers are mixed (see above)" >&2
  exit 1
fi
echo "check_layout: layers are apart"
