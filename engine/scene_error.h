#pragma once

#include <stdexcept>
#include <string>

namespace engine {

// A scene file that cannot be loaded: the message names the file and the place in it.
class SceneError : public std::runtime_error {
 public:
  SceneError(const std::string& file, const std::string& jsonPath, const std::string& what)
      : std::runtime_error(file + ": " + (jsonPath.empty() ? std::string("/") : jsonPath) + ": " + what) {}
};

}  // namespace engine
