#include "frontend/android_set.h"

#include "engine/class_registry.h"
#include "engine/engine.h"

namespace game {

void androidSet::Update() {
  const engine::Input& input = engine().input();
  if (input.platform() == "Android" && input.KeyDown(engine::Key::Back) && AppOver != nullptr) {
    AppOver->SetActive(true);
  }
}

void androidSet::AppExit() { engine().Quit(); }

void androidSet::Register(engine::ClassRegistry& registry) {
  registry.Add<androidSet>("androidSet").Field("AppOver", &androidSet::AppOver).Op("AppExit", &androidSet::AppExit);
}

}  // namespace game
