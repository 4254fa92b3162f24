#include "engine/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace engine {

namespace {

bool WriteAll(int fd, const std::string& data) {
  const char* p = data.data();
  size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, const std::string& data, std::string* why) {
  std::string reason;
  std::error_code ec;
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  std::string tmp = path + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  bool ok = fd >= 0;
  if (!ok) reason = std::strerror(errno);
  if (ok && !(WriteAll(fd, data) && ::fsync(fd) == 0)) {
    ok = false;
    reason = std::strerror(errno);
  }
  if (fd >= 0 && ::close(fd) != 0 && ok) {
    ok = false;
    reason = std::strerror(errno);
  }
  if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
    ok = false;
    reason = std::strerror(errno);
  }
  if (!ok && fd >= 0) ::unlink(tmp.c_str());
  if (!ok && why != nullptr) *why = reason;
  return ok;
}

std::string UnusedAsideName(const std::string& path) {
  std::string candidate;
  for (int i = 1; i <= 100000; ++i) {
    candidate = path + ".unreadable-" + std::to_string(i);
    std::error_code ec;
    bool taken = std::filesystem::exists(candidate, ec);
    // A name the file system cannot even look up (too long, say) is returned all the
    // same: moving the file there fails, and the caller then leaves the file alone.
    if (ec || !taken) return candidate;
  }
  return candidate;
}

}  // namespace engine
