#pragma once

#include <functional>
#include <string>

#include "engine/memory_preferences.h"

namespace engine {

// Preferences in a small JSON file. Every write replaces the file atomically (temporary
// file, flush, rename), so a crash leaves the old or the new store, never half of one.
// A file that cannot be read at all is moved aside under a new name and the store starts
// empty. A file with some bad entries keeps the rest: its original bytes are copied
// aside, and the store is written again without the bad entries.
class FilePreferences : public MemoryPreferences {
 public:
  // Told after every write whether it reached the disk, and if not the system's reason.
  using WriteReport = std::function<void(bool ok, const std::string& why)>;

  // An empty path keeps the values in memory only: nothing is read or written.
  explicit FilePreferences(std::string path, WriteReport report = {});
  const std::string& path() const { return path_; }
  // What was wrong with the file on disk at open, or "" if it loaded fine or was absent.
  const std::string& openProblem() const { return openProblem_; }
  // False when the last write failed (the values stay in memory; the next write tries again).
  bool lastWriteOk() const { return lastWriteOk_; }
  void SetWriteReport(WriteReport report) { report_ = std::move(report); }

 protected:
  void Changed() override;

 private:
  std::string path_;
  std::string openProblem_;
  bool lastWriteOk_ = true;
  bool writable_ = true;  // false when the file on disk could not be kept aside: it stays untouched
  WriteReport report_;
};

}  // namespace engine
