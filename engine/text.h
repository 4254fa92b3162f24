#pragma once

#include <string>

#include "engine/math.h"

namespace engine {

enum class TextAlign { Left, Center, Right };

// A label; "\n" breaks lines. Sizes are in world units so text scales with the view.
struct Text {
  std::string text;
  float size = 0.4f;  // line height in world units
  Color color{};
  TextAlign align = TextAlign::Center;
  int order = 100;
  bool bold = false;
};

}  // namespace engine
