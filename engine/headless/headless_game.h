#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/class_registry.h"
#include "engine/engine.h"
#include "engine/headless/headless_backend.h"

namespace engine {

// A whole engine on the headless backend: load a scene, step frames, look inside.
class HeadlessGame {
 public:
  // `registerClasses` adds the classes that scene files may name.
  explicit HeadlessGame(std::function<void(ClassRegistry&)> registerClasses = {},
                        std::vector<std::string> assetRoots = DefaultAssetRoots(), uint64_t seed = 1);

  // The engine points into this object: it stays where it was made.
  HeadlessGame(const HeadlessGame&) = delete;
  HeadlessGame& operator=(const HeadlessGame&) = delete;

  static std::vector<std::string> DefaultAssetRoots();

  // Loads a scene at once; a load error fails with the message.
  bool Load(const std::string& scene);
  // Runs n frames; stops early (returning false) when the engine stops.
  bool Step(int frames = 1);
  // Runs frames of the backend's frame time until `seconds` of game time have passed.
  bool StepSeconds(float seconds);

  GameObject* Find(const std::string& name);
  GameObject& Get(const std::string& name);  // fails the test run loudly when missing
  // Pixel position of a world point through the current camera.
  Vec2 ToScreen(Vec2 world);
  void TouchWorld(int id, Vec2 world) { backend.TouchDown(id, ToScreen(world)); }

  HeadlessBackend backend;
  ClassRegistry registry;
  std::unique_ptr<Engine> engine;
};

}  // namespace engine
