#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/memory_preferences.h"
#include "engine/save_writer.h"

namespace engine {

// Preferences in a small JSON file. Every write replaces the file atomically (temporary
// file, fsync, rename), so a crash leaves the old or the new store, never half of one.
// The changes of a frame go out as one write at its end (EndFrame), made off the game
// thread (SaveWriter): a frame that saves does not wait for the disk.
// A file that cannot be read at all is moved aside under a new name and the store starts
// empty. A file with some bad entries keeps the rest: its original bytes are copied
// aside, and the store is written again without the bad entries.
class FilePreferences : public MemoryPreferences {
 public:
  // Told after every write whether it reached the disk, and if not the system's reason;
  // always on the thread that calls EndFrame, Flush or lastWriteOk, never the writer's.
  using WriteReport = std::function<void(bool ok, const std::string& why)>;

  // An empty path keeps the values in memory only: nothing is read or written.
  explicit FilePreferences(std::string path, WriteReport report = {});
  // Writes what is pending first (see Flush).
  ~FilePreferences() override;
  const std::string& path() const { return path_; }
  // What was wrong with the file on disk at open, or "" if it loaded fine or was absent.
  const std::string& openProblem() const { return openProblem_; }
  // Waits for the writes asked for so far (Flush), then: false when the last one failed
  // (the values stay in memory; the next write tries again).
  bool lastWriteOk();
  void SetWriteReport(WriteReport report) { report_ = std::move(report); }

  // The changes made since the last frame go to the writer as one snapshot, and the
  // reports of writes finished since are told. Never waits for the disk.
  void EndFrame() override;
  // Writes every change made so far before it returns, and tells the reports.
  void Flush();

 protected:
  void Changed() override;
  // Writes finished (well or not) and were just told, on the game's thread.
  virtual void Wrote() {}

 private:
  void HandOver();
  void TellOutcomes();
  void Tell(bool ok, const std::string& why);

  std::string path_;
  std::string openProblem_;
  bool lastWriteOk_ = true;
  bool writable_ = true;  // false when the file on disk could not be kept aside: it stays untouched
  bool changed_ = false;  // since the last snapshot
  WriteReport report_;
  std::unique_ptr<SaveWriter> writer_;
};

}  // namespace engine
