/*
 * Replaces files so that a crash leaves either the old contents or the new ones under the name,
 * and keeps copies of data under spare names. New data goes to a temporary beside the target, is
 * synced, renamed over it, and then the folder is synced. Temporary names carry the writer's
 * process id, which the clean-up uses to tell abandoned files from those in use.
 */
#include "engine/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace engine {

namespace {

// Shared by TempName and RemoveStaleTemporaries, which must agree on it.
constexpr const char* kTempMark = ".tmp.";

// A write may accept only part of the data: if 4 of 10 bytes go, the loop goes on with 6. Empty
// data succeeds at once.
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

std::string FolderOf(const std::string& path) {
  std::string parent = std::filesystem::path(path).parent_path().string();
  // A bare file name has no parent, and the current folder is then the one to sync or list.
  return parent.empty() ? "." : parent;
}

// A rename is durable only once its folder is. File systems that cannot sync a folder
// (EINVAL) write it through anyway.
bool SyncFolder(const std::string& folder, std::string* reason) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    *reason = std::strerror(errno);
    return false;
  }
  bool ok = ::fsync(fd) == 0 || errno == EINVAL;
  if (!ok) *reason = std::strerror(errno);
  ::close(fd);
  return ok;
}

// Made with O_EXCL and O_NOFOLLOW: never someone else's file, never through a link.
int CreateNew(const std::string& name) {
  return ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

// Process 4211 writing a.json gets a.json.tmp.4211.0, then .1. Staying in the target's folder
// keeps the rename within one file system.
std::string TempName(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  return path + kTempMark + std::to_string(::getpid()) + "." + std::to_string(counter++);
}

bool ProcessGone(long pid) {
  if (pid <= 0) return true;
  if (pid == ::getpid()) return true;  // one of ours from before: no write is under way
  // Signal 0 only probes. A process that exists but may not be signalled fails with EPERM, so it
  // counts as alive.
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, const std::string& data, std::string* why) {
  std::string reason;
  std::error_code ec;
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  std::string tmp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    tmp = TempName(path);
    fd = CreateNew(tmp);
    // Only a taken name is worth another try; other errors would repeat.
    if (fd < 0 && errno != EEXIST) break;
  }
  bool ok = fd >= 0;
  if (!ok) reason = std::strerror(errno);
  // The data must be on disk before the rename, or a crash could leave the name on an incomplete
  // file.
  if (ok && !(WriteAll(fd, data) && ::fsync(fd) == 0)) {
    ok = false;
    reason = std::strerror(errno);
  }
  // The descriptor is closed even after a failure, but the first reason is kept.
  if (fd >= 0 && ::close(fd) != 0 && ok) {
    ok = false;
    reason = std::strerror(errno);
  }
  bool renamed = false;
  if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
    ok = false;
    reason = std::strerror(errno);
  } else if (ok) {
    renamed = true;
    // A failure here returns false although the new data is already in place.
    ok = SyncFolder(FolderOf(path), &reason);
  }
  if (!renamed && fd >= 0) ::unlink(tmp.c_str());
  if (!ok && why != nullptr) *why = reason;
  return ok;
}

void RemoveStaleTemporaries(const std::string& path) {
  std::string folder = FolderOf(path);
  std::string base = std::filesystem::path(path).filename().string();
  std::string oldName = base + ".tmp";  // the fixed name of earlier versions
  std::string prefix = base + kTempMark;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  while (dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    bool stale = name == oldName;
    if (!stale && name.rfind(prefix, 0) == 0) {
      // <base>.tmp.<pid>.<n>
      const char* digits = name.c_str() + prefix.size();
      char* end = nullptr;
      long pid = std::strtol(digits, &end, 10);
      // Needs digits followed by a dot, so a.json.tmp.notes is left alone.
      stale = end != digits && *end == '.' && ProcessGone(pid);
    }
    if (stale) ::unlinkat(::dirfd(dir), name.c_str(), 0);
  }
  ::closedir(dir);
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

// Creating the file claims its name in one step, whereas UnusedAsideName only looks. Returns the
// name used, or "" with the reason in why, which must not be null here.
std::string KeepCopyAside(const std::string& path, const std::string& data, std::string* why) {
  for (int i = 1; i <= 1000; ++i) {
    std::string candidate = path + ".unreadable-" + std::to_string(i);
    int fd = CreateNew(candidate);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      *why = std::strerror(errno);
      return "";
    }
    bool ok = WriteAll(fd, data) && ::fsync(fd) == 0;
    std::string reason = ok ? "" : std::strerror(errno);
    if (::close(fd) != 0 && ok) {
      ok = false;
      reason = std::strerror(errno);
    }
    // The copy counts as kept only once its folder entry is synced; otherwise it is removed.
    if (ok) ok = SyncFolder(FolderOf(path), &reason);
    if (!ok) {
      ::unlink(candidate.c_str());
      *why = reason;
      return "";
    }
    return candidate;
  }
  *why = "every name for a copy is taken";
  return "";
}

}  // namespace engine
