#pragma once

#include <string>

#include "engine/behaviour.h"

namespace engine {
class ClassRegistry;
}

namespace game {

// The end of a clip on the shockwave, a result panel's picture or the wait text: moves
// the game scene's state on, chosen by the name the object had when this started.
class tm_shockwave : public engine::Behaviour {
 public:
  std::string objName;

  void Start() override;
  // Called by the object's own clip when it ends.
  void End();

  static void Register(engine::ClassRegistry& registry);

 private:
  void ReadName();
  bool named_ = false;
};

}  // namespace game
