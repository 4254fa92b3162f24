#pragma once

#include <string>

#include "engine/math.h"

namespace engine {

// A picture drawn centred on its object, `size` world units before the object's scale.
struct Sprite {
  std::string image;  // asset path, e.g. "pictures/alien.svg"
  Vec2 size{1.0f, 1.0f};
  Color color{};
  int order = 0;  // higher draws on top
  bool additive = false;
  bool visible = true;
  // The picture looks the same however it is turned (a disc, a ring): drawn unturned,
  // which costs far less.
  bool round = false;
};

}  // namespace engine
