#pragma once

#include <string>

#include "engine/file_preferences.h"

namespace engine {

// The preference file in the browser's data folder: every write is also sent on to the
// browser's storage once it is made, so a closed tab loses nothing.
class SyncedFilePreferences : public FilePreferences {
 public:
  explicit SyncedFilePreferences(std::string path, WriteReport report = {})
      : FilePreferences(std::move(path), std::move(report)) {}
  // The last changes go to the browser's storage as well.
  ~SyncedFilePreferences() override { Flush(); }

 protected:
  void Wrote() override;
};

}  // namespace engine
