#include "engine/file_preferences.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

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

// Finds a name next to `path` that is not taken yet, for a store we could not read.
std::string AsideName(const std::string& path) {
  for (int i = 1;; ++i) {
    std::string candidate = path + ".unreadable-" + std::to_string(i);
    std::error_code ec;
    if (!std::filesystem::exists(candidate, ec)) return candidate;
  }
}

}  // namespace

FilePreferences::FilePreferences(std::string path) : path_(std::move(path)) {
  std::error_code ec;
  if (!std::filesystem::exists(path_, ec)) return;
  std::ifstream in(path_, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  try {
    auto j = nlohmann::json::parse(buffer.str());
    ReplaceValues(MemoryPreferences::FromJson(j));
  } catch (const std::exception& e) {
    std::string aside = AsideName(path_);
    std::filesystem::rename(path_, aside, ec);
    openProblem_ = path_ + ": cannot read the saved preferences (" + e.what() + "); moved to " + aside +
                   " and started on defaults";
  }
}

void FilePreferences::Changed() {
  std::string data = ToJson().dump(1) + "\n";
  std::string tmp = path_ + ".tmp";
  std::error_code ec;
  std::filesystem::path parent = std::filesystem::path(path_).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    lastWriteOk_ = false;
    return;
  }
  bool ok = WriteAll(fd, data) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = ::rename(tmp.c_str(), path_.c_str()) == 0;
  if (!ok) ::unlink(tmp.c_str());
  lastWriteOk_ = ok;
}

}  // namespace engine
