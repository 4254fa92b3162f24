#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/math.h"

namespace engine {

class GameObject;
class Behaviour;

// One operation a button calls when pressed: resolved at load time.
struct BoundCall {
  GameObject* target = nullptr;
  Behaviour* behaviour = nullptr;
  std::string op;
  std::optional<int> arg;
};

// A pressable area centred on its object (size before scale). A press is a touch
// that goes down and comes up again inside the area.
struct Button {
  Vec2 size{1.0f, 1.0f};
  std::vector<BoundCall> onClick;
};

}  // namespace engine
