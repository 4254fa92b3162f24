#pragma once

#include "engine/math.h"

namespace engine {

enum class ColliderShape { Circle, Box };

// A trigger collider; it follows its object's world transform, scale included.
struct Collider {
  ColliderShape shape = ColliderShape::Circle;
  float radius = 0.5f;      // circle, before scale
  Vec2 size{1.0f, 1.0f};    // box, before scale
  Vec2 offset{0.0f, 0.0f};  // from the object's position, before scale
};

}  // namespace engine
