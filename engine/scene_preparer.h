#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class Engine;
class Scene;

// Scenes built ahead, while another one plays, so that opening one later only swaps it
// in. The work is done a step a frame after the frame is shown: a file read and parsed,
// a scene built from its parsed file, or the backend's making ready to draw it. A scene built ahead is the one a load would
// build: no creation step has run and nothing of the game's state was touched. It is
// used only if its file still reads the same when it is asked for; a file that fails is
// dropped here and fails, as ever, when the scene is loaded.
class ScenePreparer {
 public:
  explicit ScenePreparer(Engine& engine) : engine_(engine) {}
  ~ScenePreparer();
  ScenePreparer(const ScenePreparer&) = delete;
  ScenePreparer& operator=(const ScenePreparer&) = delete;

  // Asks for the named scene to be built ahead; asking again for one asked for or built
  // changes nothing.
  void Ask(const std::string& name);
  // One step of the work asked for; false when there was none.
  bool Step();
  // The scene built ahead for `name`, if its file reads as it did then; nullptr otherwise.
  std::unique_ptr<Scene> Take(const std::string& name);
  bool waiting() const;
  bool ready(const std::string& name) const;
  void Clear();

 private:
  struct Ready {
    std::string name;
    std::shared_ptr<const nlohmann::json> root;  // what it was built from
    std::unique_ptr<Scene> scene;
    bool drawReady = false;  // the backend has made ready to draw it
  };
  Engine& engine_;
  std::deque<std::string> asked_;
  std::vector<Ready> ready_;
};

}  // namespace engine
