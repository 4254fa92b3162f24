#pragma once

#include <string>

#include "engine/file_preferences.h"

namespace engine {

// The preference file in the browser's data folder: every write is also sent on to the
// browser's storage, so a closed tab loses nothing.
class SyncedFilePreferences : public FilePreferences {
 public:
  explicit SyncedFilePreferences(std::string path) : FilePreferences(std::move(path)) {}

 protected:
  void Changed() override;
};

}  // namespace engine
