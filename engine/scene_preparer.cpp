#include "engine/scene_preparer.h"

#include <algorithm>

#include "engine/data_error.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/scene_loader.h"
#include "engine/scene_shelf.h"

namespace engine {

ScenePreparer::~ScenePreparer() { Clear(); }

void ScenePreparer::Clear() {
  asked_.clear();
  ready_.clear();
}

bool ScenePreparer::ready(const std::string& name) const {
  return std::any_of(ready_.begin(), ready_.end(), [&](const Ready& r) { return r.name == name; });
}

void ScenePreparer::Ask(const std::string& name) {
  if (ready(name) || std::find(asked_.begin(), asked_.end(), name) != asked_.end()) return;
  asked_.push_back(name);
}

bool ScenePreparer::waiting() const {
  return !asked_.empty() || std::any_of(ready_.begin(), ready_.end(), [](const Ready& r) { return !r.drawReady; });
}

bool ScenePreparer::Step() {
  for (Ready& r : ready_) {
    if (r.drawReady) continue;
    r.drawReady = engine_.backend().PrepareToDraw(*r.scene);
    return true;
  }
  if (asked_.empty()) return false;
  const std::string name = asked_.front();
  try {
    SceneShelf::Parsed parsed = engine_.sceneShelf().Get(engine_, name);
    // Parsing is a frame's step of its own; the building comes next frame.
    if (parsed.fresh) return true;
    asked_.pop_front();
    bool readOtherFiles = false;
    std::unique_ptr<Scene> scene = SceneLoader::Build(engine_, name, *parsed.root, parsed.file, &readOtherFiles);
    // Clip files are read only as the scene is built: such a scene is built when it opens.
    if (!readOtherFiles) ready_.push_back({name, parsed.root, std::move(scene)});
  } catch (const DataError&) {
    // Said when the scene is loaded, where the game expects it.
    if (!asked_.empty() && asked_.front() == name) asked_.pop_front();
  }
  return true;
}

std::unique_ptr<Scene> ScenePreparer::Take(const std::string& name) {
  // Opened now: what is still to be done for it would be for nothing.
  std::erase(asked_, name);
  auto it = std::find_if(ready_.begin(), ready_.end(), [&](const Ready& r) { return r.name == name; });
  if (it == ready_.end()) return nullptr;
  Ready r = std::move(*it);
  ready_.erase(it);
  try {
    if (engine_.sceneShelf().Get(engine_, name).root == r.root) return std::move(r.scene);
  } catch (const DataError&) {
    // The load that follows says what is wrong.
  }
  return nullptr;
}

}  // namespace engine
