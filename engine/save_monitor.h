#pragma once

#include <functional>
#include <string>

namespace engine {

// Whether saved data reaches the disk. Every writer of the data folder reports each write
// here. The first failure after a good write (or at start) is told once: one log line
// with the folder and the system's reason, and the notice for the player. The game plays
// on and every later write tries again; a write that succeeds ends the failing spell.
class SaveMonitor {
 public:
  using Log = std::function<void(const std::string& line)>;
  using Notice = std::function<void()>;

  SaveMonitor(std::string folder, Log log, Notice notice)
      : folder_(std::move(folder)), log_(std::move(log)), notice_(std::move(notice)) {}

  void Report(bool ok, const std::string& why);
  // The folder itself could not be made.
  void FolderFailed(const std::string& why);
  bool failing() const { return failing_; }
  int timesTold() const { return told_; }

 private:
  void Tell(const std::string& line);
  std::string folder_;
  Log log_;
  Notice notice_;
  bool failing_ = false;
  int told_ = 0;
};

}  // namespace engine
