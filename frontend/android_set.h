#pragma once

#include "engine/behaviour.h"

namespace engine {
class ClassRegistry;
class GameObject;
}  // namespace engine

namespace game {

// On Android the back key, on a desktop Escape and in a browser the back gesture opens
// the exit prompt instead of leaving at once; only the prompt's confirm button quits.
class androidSet : public engine::Behaviour {
 public:
  engine::GameObject* AppOver = nullptr;  // the exit prompt, hidden at first

  void Update() override;
  void AppExit();

  static void Register(engine::ClassRegistry& registry);
};

}  // namespace game
