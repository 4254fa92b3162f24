#include "engine/sdl/desktop_link_opener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace engine {

DesktopLinkOpener::DesktopLinkOpener(Log log, std::string program)
    : log_(std::move(log)), program_(std::move(program)) {}

DesktopLinkOpener::~DesktopLinkOpener() {
  // Openers still running keep running; those already done are reaped here.
  Poll();
}

void DesktopLinkOpener::Open(const std::string& url) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int fd : {0, 1, 2}) {
    posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
  }
  // The link is one argument of its own, never read by a shell.
  std::vector<char*> argv{program_.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, program_.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    log_("cannot open " + url + ": " + program_ + " does not run (" + std::strerror(rc) + ")");
    return;
  }
  running_.push_back({pid, url});
}

void DesktopLinkOpener::Poll() {
  for (size_t i = 0; i < running_.size();) {
    int status = 0;
    pid_t done = ::waitpid(running_[i].pid, &status, WNOHANG);
    if (done == 0) {
      ++i;
      continue;
    }
    const Running r = running_[i];
    running_.erase(running_.begin() + static_cast<std::ptrdiff_t>(i));
    if (done < 0) continue;  // reaped elsewhere; nothing to say
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
      log_("opened " + r.url);
    } else if (WIFEXITED(status)) {
      // xdg-open: 3 when no browser was found, 4 when the one it found failed.
      log_("cannot open " + r.url + ": " + program_ + " could not open it (exit status " +
           std::to_string(WEXITSTATUS(status)) + ")");
    } else {
      log_("cannot open " + r.url + ": " + program_ + " was stopped by signal " + std::to_string(WTERMSIG(status)));
    }
  }
}

}  // namespace engine
