/*
 * Drives the game: Frame runs one pass of input, scene work, drawing and saving, and LoadSceneNow
 * swaps the scene. A scene asked for during a frame waits in pendingScene_ until that frame has
 * been presented, so the scene being run is not replaced under its own code. A first scene must be
 * loaded before Frame does anything but return false.
 */
#include "engine/engine.h"

#include <filesystem>

#include "engine/scene_error.h"
#include "engine/scene_loader.h"

namespace engine {

// effectsRng_ takes the low 32 bits of the product with the lowest bit set, so it never starts at
// zero: seed 0 gives 1.
Engine::Engine(Backend& backend, const ClassRegistry& registry, EngineConfig config)
    : backend_(&backend),
      registry_(&registry),
      config_(std::move(config)),
      random_(config_.seed),
      effectsRng_(static_cast<uint32_t>(config_.seed * 2654435761u) | 1u) {}

Engine::~Engine() {
  // Done in the body, while the engine's other members are still alive.
  preparer_.Clear();
  scene_.reset();
}

bool Engine::LoadSceneNow(const std::string& name) {
  // Creation steps may ask for the language before any frame has filled the input.
  backend_->DescribeDevice(input_);
  if (tap_ != nullptr) tap_->Describe(input_);
  // Built apart from scene_, so a DataError leaves the current scene as it was.
  std::unique_ptr<Scene> next;
  try {
    next = preparer_.Take(name);
    if (next == nullptr) next = SceneLoader::Load(*this, name);
  } catch (const DataError& e) {
    error_ = e.what();
    return false;
  }
  // The old scene ends before the new one's creation steps, so single-instance
  // services see the old player gone.
  scene_.reset();
  scene_ = std::move(next);
  // Runs once scene_ is set, so creation steps that call scene() get the new scene.
  scene_->RunAwake();
  return true;
}

void Engine::Quit() {
  quit_ = true;
  backend_->platform().Quit();
}

bool Engine::Frame() {
  if (scene_ == nullptr || quit_) return false;
  float dt = backend_->BeginFrame(input_);
  if (backend_->closeRequested()) return false;
  if (tap_ != nullptr) {
    tap_->Describe(input_);
    tap_->Tap(input_, dt, scene_->view());
  }
  time_.Advance(dt);
  Scene& s = *scene_;
  s.routines().BeginFrame(time_.time(), time_.frameCount());
  gameServices().Poll();
  s.DispatchButtons(input_);
  ScreenLayout layout{backend_->screen(), backend_->safeArea()};
  if (tap_ != nullptr) tap_->Layout(layout);
  s.ApplyAnchors(layout);
  s.physics().Step(dt);
  s.RunStarts();
  s.RunUpdates();
  s.routines().ResumeTimed();
  s.AdvanceClips(dt);
  s.AdvanceParticles(dt);
  backend_->Draw(s, s.view());
  s.routines().ResumeEndOfFrame();
  backend_->Present();
  preferences().EndFrame();
  if (pendingScene_) {
    std::string name = *pendingScene_;
    // Cleared before loading, so a scene requested by the new scene's creation steps is kept for
    // the end of the next frame.
    pendingScene_.reset();
    if (!LoadSceneNow(name)) return false;
  } else {
    preparer_.Step();
  }
  if (tap_ != nullptr) tap_->FrameDone(*this);
  // A quit during the frame still lets it finish, drawing and saving included.
  return !quit_;
}

void Engine::PlayOneShot(const GameObject& source, const SoundRef& clip, float volumeScale) {
  if (!source.sound || clip.path.empty()) return;
  backend_->audio().PlayOneShot(clip.path, source.sound->volume * volumeScale);
}

std::optional<std::string> Engine::FindAsset(const std::string& path) const {
  // The first root that holds the path wins.
  for (const std::string& root : config_.assetRoots) {
    std::filesystem::path p = std::filesystem::path(root) / path;
    std::error_code ec;
    // Whatever stands there is found: reading it then says what is wrong with it.
    if (std::filesystem::exists(p, ec)) return p.string();
  }
  return std::nullopt;
}

}  // namespace engine
