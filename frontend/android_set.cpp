#include "frontend/android_set.h"

#include <array>
#include <string_view>

#include "engine/class_registry.h"
#include "engine/engine.h"

namespace game {

namespace {

// Phones have their back key; desktop players expect Escape to do the same, and in a
// browser the page turns the back gesture (and Escape, where full screen leaves it
// alone) into the key. iOS has no back key to keep.
bool BackOpensThePrompt(std::string_view platform) {
  constexpr std::array<std::string_view, 8> kPlatforms{"Android", "Linux",   "Windows", "Mac OS X",
                                                       "FreeBSD", "OpenBSD", "NetBSD",  "Browser"};
  for (std::string_view p : kPlatforms) {
    if (p == platform) return true;
  }
  return false;
}

}  // namespace

void androidSet::Update() {
  const engine::Input& input = engine().input();
  if (input.KeyDown(engine::Key::Back) && BackOpensThePrompt(input.platform()) && AppOver != nullptr) {
    AppOver->SetActive(true);
  }
}

void androidSet::AppExit() { engine().Quit(); }

void androidSet::Register(engine::ClassRegistry& registry) {
  registry.Add<androidSet>("androidSet").Field("AppOver", &androidSet::AppOver).Op("AppExit", &androidSet::AppExit);
}

}  // namespace game
