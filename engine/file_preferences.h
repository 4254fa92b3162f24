#pragma once

#include <string>

#include "engine/memory_preferences.h"

namespace engine {

// Preferences in a small JSON file. Every write replaces the file atomically (temporary
// file, flush, rename), so a crash leaves the old or the new store, never half of one.
// A file that cannot be read is moved aside under a new name and the store starts empty.
class FilePreferences : public MemoryPreferences {
 public:
  explicit FilePreferences(std::string path);
  const std::string& path() const { return path_; }
  // Why the file on disk was set aside at open, or "" if it loaded fine or was absent.
  const std::string& openProblem() const { return openProblem_; }
  // False when the last write failed (the values stay in memory).
  bool lastWriteOk() const { return lastWriteOk_; }

 protected:
  void Changed() override;

 private:
  std::string path_;
  std::string openProblem_;
  bool lastWriteOk_ = true;
  bool keepOff_ = false;  // an unreadable file that could not be moved aside stays untouched
};

}  // namespace engine
