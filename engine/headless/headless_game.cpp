/*
 * Sets up an engine on the headless backend and drives it frame by frame for a test. The
 * constructor fills the registry and then builds the engine on it; Load brings in a scene, the
 * step methods run frames, and the lookups read whatever scene is current.
 */
#include "engine/headless/headless_game.h"

#include <stdexcept>

#include "engine/path_list.h"

namespace engine {

HeadlessGame::HeadlessGame(std::function<void(ClassRegistry&)> registerClasses, std::vector<std::string> assetRoots,
                           uint64_t seed) {
  if (registerClasses) registerClasses(registry);
  EngineConfig config;
  config.assetRoots = std::move(assetRoots);
  config.seed = seed;
  engine = std::make_unique<Engine>(backend, registry, std::move(config));
}

std::vector<std::string> HeadlessGame::DefaultAssetRoots() {
#ifdef TOLVARIN_ASSET_DIRS
  return SplitPathList(TOLVARIN_ASSET_DIRS);
#else
  return {"assets"};
#endif
}

bool HeadlessGame::Load(const std::string& scene) { return engine->LoadSceneNow(scene); }

bool HeadlessGame::Step(int frames) {
  // A count of zero or less runs nothing and returns true.
  for (int i = 0; i < frames; ++i) {
    if (!engine->Frame()) return false;
  }
  return true;
}

bool HeadlessGame::StepSeconds(float seconds) {
  // The small margin absorbs rounding: sixty frames of 1/60 s may add up to just under one second,
  // and without it a 61st frame would run.
  double end = engine->time().time() + static_cast<double>(seconds) - 1e-6;
  while (engine->time().time() < end) {
    if (!engine->Frame()) return false;
  }
  return true;
}

GameObject* HeadlessGame::Find(const std::string& name) {
  return engine->scene() != nullptr ? engine->scene()->Find(name) : nullptr;
}

GameObject& HeadlessGame::Get(const std::string& name) {
  GameObject* o = Find(name);
  if (o == nullptr) throw std::runtime_error("no object named '" + name + "' in the scene");
  return *o;
}

Vec2 HeadlessGame::ToScreen(Vec2 world) {
  // With no scene there is no camera to convert through, so the point comes back unchanged.
  if (engine->scene() == nullptr) return world;
  return engine->scene()->view().WorldToScreen(world);
}

}  // namespace engine
