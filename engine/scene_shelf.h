#pragma once

#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

class Engine;

// The scene files read so far, each parsed once. A scene opened again is built from what
// was parsed before; its file is still read every time, so a file that now says
// something else is parsed afresh, and one that has gone or broken fails as it would
// have the first time.
class SceneShelf {
 public:
  struct Parsed {
    std::string file;  // where the scene was found
    std::shared_ptr<const nlohmann::json> root;
    bool fresh = false;  // parsed by this call
  };

  // scenes/<name>.json through the engine's asset roots. Every problem throws
  // SceneError naming the file.
  Parsed Get(const Engine& engine, const std::string& name);

 private:
  struct Entry {
    std::string file;
    std::string text;
    std::shared_ptr<const nlohmann::json> root;
  };
  std::map<std::string, Entry> entries_;
};

}  // namespace engine
