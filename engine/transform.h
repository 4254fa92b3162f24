#pragma once

#include "engine/math.h"

namespace engine {

// Local transform, relative to the parent object (or the world at top level).
struct Transform {
  Vec3 position{0.0f, 0.0f, 0.0f};
  float rotation = 0.0f;  // degrees about z, counter-clockwise
  Vec3 scale{1.0f, 1.0f, 1.0f};
};

}  // namespace engine
