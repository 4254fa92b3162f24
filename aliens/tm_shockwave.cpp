#include "aliens/tm_shockwave.h"

#include "engine/class_registry.h"
#include "engine/game_object.h"
#include "frontend/test_manager_values.h"

namespace game {

void tm_shockwave::Start() { ReadName(); }

void tm_shockwave::ReadName() {
  if (named_) return;
  objName = gameObject().name();
  named_ = true;
}

void tm_shockwave::End() {
  // A clip shorter than a frame can end before the start step; the name is read then.
  ReadName();
  if (objName == "shockwave") {
    gameObject().SetActive(false);
    TestManagerValues::state = 7;
  } else if (objName == "ImageHscorePanel") {
    TestManagerValues::state = 6;
  } else if (objName == "ImageScorePanel") {
    TestManagerValues::state = 6;
  } else if (objName == "TextAdsWait") {
    gameObject().SetActive(false);
    TestManagerValues::state = 5;
  }
}

void tm_shockwave::Register(engine::ClassRegistry& registry) {
  registry.Add<tm_shockwave>("tm_shockwave").Op("End", &tm_shockwave::End);
}

}  // namespace game
