#include "engine/cache_folder.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace engine {

namespace {

// An absolute path only: the XDG rules say to ignore a relative one.
std::string FromEnv(const char* name) {
  const char* v = std::getenv(name);
  if (v == nullptr || v[0] != '/') return "";
  return v;
}

bool MakePrivate(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir.parent_path(), ec);
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st {};
  return ::lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string CacheFolder::Locate(const std::string& app, std::string* why) {
  std::string base = FromEnv("XDG_CACHE_HOME");
  if (base.empty()) {
    std::string home = FromEnv("HOME");
    if (!home.empty()) base = (std::filesystem::path(home) / ".cache").string();
  }
  if (!base.empty()) {
    std::filesystem::path dir = std::filesystem::path(base) / app;
    if (MakePrivate(dir)) return dir.string();
  }
  // One private folder per process, made once.
  static std::string made = [&] {
    std::string tmp = FromEnv("TMPDIR");
    if (tmp.empty()) tmp = "/tmp";
    std::string tmpl = (std::filesystem::path(tmp) / (app + "-XXXXXX")).string();
    return ::mkdtemp(tmpl.data()) != nullptr ? tmpl : std::string();
  }();
  if (made.empty()) *why = std::string("no cache folder: cannot make a private one (") + std::strerror(errno) + ")";
  return made;
}

}  // namespace engine
