#pragma once

#include <string>

#include "engine/data_error.h"

namespace engine {

// A scene or clip file that cannot be loaded: the message names the file and the place in it.
class SceneError : public DataError {
 public:
  SceneError(const std::string& file, const std::string& jsonPath, const std::string& what)
      : DataError(file, jsonPath, what) {}
};

}  // namespace engine
