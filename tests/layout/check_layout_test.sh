#!/usr/bin/env bash
# The layout check must catch each kind of breach in a small tree, and pass a clean one.
# usage: check_layout_test.sh CHECK_SCRIPT
set -uo pipefail
check=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

clean_tree() {
  rm -rf "$work/t"; mkdir -p "$work/t"
  cd "$work/t" || exit 2
  mkdir -p engine/sdl engine/services engine/headless main app
  printf '#include <vector>\n#include "engine/services.h"\n' > engine/scene.cpp
  printf 'add_library(core STATIC scene.cpp)\n' > engine/CMakeLists.txt
  printf '#include <SDL.h>\n#include "engine/services/store.h"\n' > engine/sdl/window.cpp
  printf 'add_library(sdl STATIC window.cpp)\n' > engine/sdl/CMakeLists.txt
  printf '#include "engine/scene.h"\n' > engine/services/store.cpp
  printf 'add_library(services STATIC store.cpp)\n' > engine/services/CMakeLists.txt
  printf '#include "engine/services/store.h"\n' > engine/headless/fake.cpp
  printf 'add_library(headless STATIC fake.cpp)\n' > engine/headless/CMakeLists.txt
  mkdir -p engine/replay engine/web frontend aliens results game
  printf '#include "engine/sdl/platform_parts.h"\n#include "engine/web/web_share_sheet.h"\n' > engine/web/web_parts.cpp
  printf '#include "engine/web/web_share_sheet.h"\n' > engine/web/web_share_sheet.cpp
  printf 'add_library(web STATIC web_parts.cpp web_share_sheet.cpp)\n' > engine/web/CMakeLists.txt
  printf '#include "engine/sdl/platform_parts.h"\n' > engine/sdl/desktop_parts.cpp
  printf '#include "engine/scene.h"\n' > engine/replay/replay_file.cpp
  printf 'add_library(replay STATIC replay_file.cpp)\n' > engine/replay/CMakeLists.txt
  printf '#include "engine/scene.h"\n#include "main/laser.h"\n#include "aliens/stress.h"\n#include "results/score1.h"\n#include "frontend/se_manager.h"\n#include "engine/replay/state_digest.h"\n' > main/laser.cpp
  printf '#include "frontend/se_manager.h"\n' > frontend/se_manager.cpp
  printf '#include "aliens/stress.h"\n#include "frontend/se_manager.h"\n' > aliens/stress.cpp
  printf '#include "results/score1.h"\n#include "frontend/test_manager_values.h"\n' > results/score1.cpp
  printf '#include "main/test_manager.h"\n#include "aliens/stress.h"\n' > game/game_register.cpp
  printf '#include <SDL.h>\n#include "main/laser.h"\n' > app/main.cpp
  printf 'x\n' > README.md
}

fails=0
expect() {  # expect WANT NAME: run the check on the tree as it stands
  local want=$1 name=$2 out rc
  out=$(bash "$check" "$work/t" 2>&1); rc=$?
  if { [ "$want" = pass ] && [ $rc -ne 0 ]; } || { [ "$want" = fail ] && [ $rc -ne 1 ]; }; then
    echo "FAIL: $name (exit $rc)"; echo "$out"; fails=$((fails + 1))
  else
    echo "ok: $name"
  fi
}

clean_tree; expect pass "a clean tree"
clean_tree; printf '#include <SDL.h>\n' >> engine/scene.cpp; expect fail "SDL in the core"
clean_tree; printf '#  include "SDL_ttf.h"\n' >> engine/services/store.cpp; expect fail "SDL in services"
clean_tree; mkdir -p engine/physics; printf '#include <SDL2/SDL.h>\n' > engine/physics/world.cpp
  printf 'add_library(physics STATIC world.cpp)\n' > engine/physics/CMakeLists.txt; expect fail "SDL in a core subfolder"
clean_tree; printf '#include "engine/sdl/text_cache.h"\n' >> engine/services/store.cpp; expect fail "services include the backend"
clean_tree; printf '#include "engine/headless/fake.h"\n' >> engine/scene.cpp; expect fail "the core includes a backend"
clean_tree; printf '#include "engine/services/store.h"\n' >> engine/scene.cpp; expect fail "the core includes the services"
clean_tree; printf '#include "main/test_manager.h"\n' >> engine/headless/fake.cpp; expect fail "the engine includes the game"
clean_tree; printf '#include "engine/replay/replay_file.h"\n' >> engine/scene.cpp; expect fail "the core includes the replays"
clean_tree; printf '#include "engine/web/page_loop.h"\n' >> engine/sdl/window.cpp; expect fail "the SDL backend includes the browser's"
clean_tree; printf '#include "engine/sdl/sdl_input.h"\n' >> engine/web/web_share_sheet.cpp; expect fail "the browser's backend includes SDL's outside its platform part"
clean_tree; printf '#include "engine/sdl/window.h"\n' >> engine/headless/fake.cpp; expect fail "the headless backend includes SDL's"
clean_tree; printf '#include "engine/headless/fake.h"\n' >> engine/web/web_parts.cpp; expect fail "the platform part includes the headless backend"
clean_tree; printf '#ifdef __EMSCRIPTEN__\n#endif\n' >> engine/sdl/window.cpp; expect fail "the SDL backend chooses the browser itself"
clean_tree; printf '#if defined(__EMSCRIPTEN__)\n#endif\n' >> engine/web/web_parts.cpp; expect pass "the browser's own part may name the browser"
clean_tree; printf '#include "main/test_manager.h"\n' >> aliens/stress.cpp; expect fail "aliens include the controller above them"
clean_tree; printf '#include "results/score1.h"\n' >> frontend/se_manager.cpp; expect fail "frontend includes results above it"
clean_tree; printf '#  include "game/game_register.h"\n' >> main/laser.cpp; expect fail "the controller includes the game above it"
clean_tree; printf '#include "results/score1.h"\n' >> aliens/stress.cpp; expect fail "aliens include results beside them"
clean_tree; printf '#include "app/command_line.h"\n' >> frontend/se_manager.cpp; expect fail "the game includes the program"
clean_tree; printf '#include <SDL.h>\n' >> main/laser.cpp; expect fail "the game includes SDL"
clean_tree; printf '#include <box2d/box2d.h>\n' >> main/laser.cpp; expect fail "the game includes Box2D"
clean_tree; printf '#include "engine/sdl/window.h"\n' >> main/laser.cpp; expect fail "the game includes a backend"
clean_tree; printf 'add_library(sdl STATIC window.cpp ${CMAKE_SOURCE_DIR}/engine/services/store.cpp)\n' > engine/sdl/CMakeLists.txt
  expect fail "a target names another folder's source"
clean_tree; printf 'add_library(sdl STATIC window.cpp ../services/store.cpp)\n' > engine/sdl/CMakeLists.txt
  expect fail "a target names a source by a relative path out"
clean_tree; printf 'add_library(a STATIC window.cpp)\nadd_library(b STATIC window.cpp)\n' > engine/sdl/CMakeLists.txt
  expect fail "two targets in one folder"
clean_tree; rm engine/headless/CMakeLists.txt; expect fail "a folder without its own target"
clean_tree; printf 'void f();\n' > register.h; expect fail "a header at the repository root"

if [ "$fails" -ne 0 ]; then echo "$fails case(s) failed"; exit 1; fi
