#pragma once

#include "engine/behaviour.h"

namespace engine {
class ClassRegistry;
}

namespace game {

// A laser bolt: flies on its velocity and goes back to the pool off view or on hitting
// a visible alien.
class laser : public engine::Behaviour {
 public:
  void Update() override;
  void OnTriggerEnter(engine::GameObject& other) override;

  static void Register(engine::ClassRegistry& registry);
};

}  // namespace game
