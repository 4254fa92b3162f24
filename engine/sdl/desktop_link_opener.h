#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace engine {

// Opens links with the desktop's opener (xdg-open), quietly: it tries one browser after
// another and prints a line for each it does not find, so its output goes nowhere. It
// may run as long as the browser it starts, so the game never waits for it; Poll()
// collects its answer later and says honestly when nothing opened the link.
class DesktopLinkOpener {
 public:
  using Log = std::function<void(const std::string&)>;
  // `program` is the opener to run with the link as its one argument.
  explicit DesktopLinkOpener(Log log, std::string program = "xdg-open");
  ~DesktopLinkOpener();
  DesktopLinkOpener(const DesktopLinkOpener&) = delete;
  DesktopLinkOpener& operator=(const DesktopLinkOpener&) = delete;

  void Open(const std::string& url);
  // Reports openers that have finished since the last call; never blocks.
  void Poll();
  // Openers started and not yet answered (for tests).
  size_t pending() const { return running_.size(); }

 private:
  struct Running {
    pid_t pid;
    std::string url;
  };
  Log log_;
  std::string program_;
  std::vector<Running> running_;
};

}  // namespace engine
