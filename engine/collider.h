#pragma once

#include <string>
#include <vector>

#include "engine/math.h"

namespace engine {

enum class ColliderShape { Circle, Box };

// A trigger collider; it follows its object's world transform, scale included.
struct Collider {
  ColliderShape shape = ColliderShape::Circle;
  float radius = 0.5f;      // circle, before scale
  Vec2 size{1.0f, 1.0f};    // box, before scale
  Vec2 offset{0.0f, 0.0f};  // from the object's position, before scale
  // Contact layers: two colliders are tested against each other only when one of them
  // lists the other's layer in `hits`. A collider with no layer is in the default layer,
  // which meets every other collider.
  std::string layer;
  std::vector<std::string> hits;
  // Answers point queries only and never takes part in contacts (touch zones).
  bool queryOnly = false;
};

}  // namespace engine
