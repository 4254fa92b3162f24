#pragma once

#include "engine/behaviour.h"
#include "engine/routine.h"

namespace engine {
class ClassRegistry;
}

namespace game {

// The one-time carry-over: brain power and best time move from the earlier version's
// store into ours, then the walkthrough opens. "ztset" is written last, so a launch
// that ends half-way simply carries the same values over again next time, and so does
// one whose old store cannot be read yet (nothing is written then).
class ztoa : public engine::Behaviour {
 public:
  float oldBrp = 0.0f;
  float oldTops = 0.0f;

  void Awake() override;
  void Start() override;
  engine::Routine MigrateSavedData();

  static void Register(engine::ClassRegistry& registry);
};

}  // namespace game
