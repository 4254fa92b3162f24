#!/usr/bin/env bash
# The state-maths check must catch library maths where play is computed, and let the
# engine's own functions, drawing and comments be.
# usage: check_state_math_test.sh CHECK_SCRIPT
set -uo pipefail
check=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

clean_tree() {
  rm -rf "$work/t"; mkdir -p "$work/t"
  cd "$work/t" || exit 2
  mkdir -p engine/sdl engine/web main aliens sim tools
  printf 'float a = engine::Sin(r) * engine::Atan2(y, x);\n// std::sin would differ by a bit\n' > engine/game_object.cpp
  printf 'float b = engine::Cos(r);  // not std::cos(r)\n' >> engine/game_object.cpp
  printf 'float c = std::cos(rad);\n' > engine/sdl/canvas.cpp
  printf 'float s = std::exp2(step);\n' > engine/web/page.cpp
  printf 'float w = std::sin(t);\n' > tools/synth.cpp
  printf 'float d = std::sqrt(x) + std::floor(y) + std::fabs(z);\nlog_.push_back(1);\n' > main/laser.cpp
}

fails=0
expect() {  # expect WANT NAME
  local want=$1 name=$2 out rc
  out=$(bash "$check" "$work/t" 2>&1); rc=$?
  if { [ "$want" = pass ] && [ $rc -ne 0 ]; } || { [ "$want" = fail ] && [ $rc -ne 1 ]; }; then
    echo "FAIL: $name (exit $rc)"; echo "$out"; fails=$((fails + 1))
  else
    echo "ok: $name"
  fi
}

clean_tree; expect pass "a clean tree"
clean_tree; printf 'float a = std::atan2(y, x);\n' >> main/laser.cpp; expect fail "std::atan2 in the game"
clean_tree; printf 'float a = sinf(r);\n' >> aliens/stress.cpp; expect fail "sinf in the game"
clean_tree; printf 'float a = ::cos(r);\n' >> engine/scene.cpp; expect fail "::cos in the core"
clean_tree; printf 'float a = std::fmod (t, l);\n' >> engine/clip_player.cpp; expect fail "std::fmod in the core"
clean_tree; printf 'float a = pow(2.0f, x);\n' >> sim/bot.cpp; expect fail "pow in a bot"
clean_tree; mkdir -p engine/replay; printf 'float a = std::exp(x);\n' > engine/replay/x.cpp; expect fail "a core subfolder"

if [ "$fails" -ne 0 ]; then echo "$fails case(s) failed"; exit 1; fi
echo "all cases passed"
