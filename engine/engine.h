#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/asset_refs.h"
#include "engine/backend.h"
#include "engine/class_registry.h"
#include "engine/frame_tap.h"
#include "engine/input.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/scene_preparer.h"
#include "engine/scene_shelf.h"
#include "engine/time.h"

namespace engine {

struct EngineConfig {
  // Folders searched in order for scenes/<name>.json, pictures, sounds and clips.
  std::vector<std::string> assetRoots;
  uint64_t seed = 1;
};

// Runs scenes frame by frame on one thread:
// input, buttons, physics, starts, updates, timed routines, clips, particles, drawing,
// end-of-frame routines, present, then a requested scene load.
class Engine {
 public:
  Engine(Backend& backend, const ClassRegistry& registry, EngineConfig config);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Loads a scene at once, replacing the current one. False (with error()) on failure;
  // the current scene then stays.
  bool LoadSceneNow(const std::string& name);
  // Loads a scene at the end of the current frame.
  void LoadScene(const std::string& name) { pendingScene_ = name; }
  // Builds a scene ahead, a step at the end of each frame that opens no scene, so that
  // loading it later costs its frame almost nothing (see ScenePreparer).
  void PrepareScene(const std::string& name) { preparer_.Ask(name); }
  SceneShelf& sceneShelf() { return shelf_; }
  const ScenePreparer& preparer() const { return preparer_; }
  // One frame. False once the game should stop: a quit, a closed window or an error.
  bool Frame();

  Scene* scene() { return scene_.get(); }
  const std::string& error() const { return error_; }
  bool quitRequested() const { return quit_; }
  void Quit();

  Time& time() { return time_; }
  Random& random() { return random_; }
  const Input& input() const { return input_; }
  ScreenSize screen() const { return backend_->screen(); }
  SafeArea safeArea() const { return backend_->safeArea(); }
  Backend& backend() { return *backend_; }
  Preferences& preferences() { return prefs_ != nullptr ? *prefs_ : backend_->preferences(); }
  Platform& platform() { return backend_->platform(); }
  GameServices& gameServices() { return services_ != nullptr ? *services_ : backend_->gameServices(); }
  LegacyStore& legacyStore() { return legacy_ != nullptr ? *legacy_ : backend_->legacyStore(); }
  ShareSheet& shareSheet() { return backend_->shareSheet(); }
  const ClassRegistry& registry() const { return *registry_; }

  // One-shot playback of `clip` on the object's sound source; nothing without a source.
  void PlayOneShot(const GameObject& source, const SoundRef& clip, float volumeScale);

  // The file for an asset path, searched through the roots; nullopt when missing.
  std::optional<std::string> FindAsset(const std::string& path) const;
  const EngineConfig& config() const { return config_; }
  uint32_t& effectsRng() { return effectsRng_; }

  // A recording or a replay: sees every frame's input (nullptr: none). Set before the
  // first scene loads.
  void SetFrameTap(FrameTap* tap) { tap_ = tap; }
  FrameTap* frameTap() const { return tap_; }
  // Stand-ins for the backend's own stores and services (nullptr: the backend's), so a
  // replay never touches the player's saved data and gets the recorded answers.
  void UsePreferences(Preferences* prefs) { prefs_ = prefs; }
  void UseGameServices(GameServices* services) { services_ = services; }
  void UseLegacyStore(LegacyStore* legacy) { legacy_ = legacy; }

 private:
  Backend* backend_;
  const ClassRegistry* registry_;
  EngineConfig config_;
  Time time_;
  Random random_;
  uint32_t effectsRng_;
  Input input_;
  SceneShelf shelf_;
  std::unique_ptr<Scene> scene_;
  ScenePreparer preparer_{*this};
  std::optional<std::string> pendingScene_;
  std::string error_;
  bool quit_ = false;
  FrameTap* tap_ = nullptr;
  Preferences* prefs_ = nullptr;
  GameServices* services_ = nullptr;
  LegacyStore* legacy_ = nullptr;
};

}  // namespace engine
