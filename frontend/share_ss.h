#pragma once

#include <string>

#include "engine/behaviour.h"
#include "engine/routine.h"

namespace engine {
class ClassRegistry;
}

namespace game {

// The share button: a picture of the screen as the player saw it, with the game's
// title and its store page, through the device's share sheet.
class shareSS : public engine::Behaviour {
 public:
  std::string storeLink;  // set at start from the build's store link

  void Start() override;
  void ScreenShot();
  engine::Routine CaptureAndShare();

  static void Register(engine::ClassRegistry& registry);
};

}  // namespace game
