#pragma once

#include "engine/math.h"

namespace engine {

// A moving body: physics carries its object along `velocity` (world units per second).
struct Body2D {
  Vec2 velocity{0.0f, 0.0f};
};

}  // namespace engine
