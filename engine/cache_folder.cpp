#include "engine/cache_folder.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Ours: "<app>-<pid>-XXXXXX", a real folder (not a link) of this user.
bool LeftByGoneRun(const std::filesystem::path& entry, const std::string& app) {
  const std::string name = entry.filename().string();
  const std::string prefix = app + "-";
  if (name.size() <= prefix.size() + 7 || name.compare(0, prefix.size(), prefix) != 0) return false;
  const size_t dash = name.size() - 7;
  if (name[dash] != '-') return false;
  const std::string pid = name.substr(prefix.size(), dash - prefix.size());
  if (pid.empty() || pid.size() > 9 || pid.find_first_not_of("0123456789") != std::string::npos) return false;
  struct stat st {};
  if (::lstat(entry.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return false;
  // Only a process that is certainly gone: one of another user's is "alive" (EPERM).
  return ::kill(static_cast<pid_t>(std::stol(pid)), 0) != 0 && errno == ESRCH;
}

void RemoveLeftovers(const std::filesystem::path& tmp, const std::string& app) {
  std::error_code ec;
  for (std::filesystem::directory_iterator it(tmp, ec), end; !ec && it != end; it.increment(ec)) {
    if (!LeftByGoneRun(it->path(), app)) continue;
    std::error_code gone;
    std::filesystem::remove_all(it->path(), gone);
  }
}

std::string& MadeForThisRun() {
  static auto* made = new std::string();  // still needed at exit
  return *made;
}

void RemoveMadeForThisRun() {
  std::error_code ec;
  if (!MadeForThisRun().empty()) std::filesystem::remove_all(MadeForThisRun(), ec);
}

// One private folder per process, named after it, so that a later start can tell a
// killed run's folder and remove it. This run's own goes when the program ends.
std::string MakeForThisRun(const std::string& app) {
  std::string tmp = FromEnv("TMPDIR");
  if (tmp.empty()) tmp = "/tmp";
  RemoveLeftovers(tmp, app);
  std::string tmpl = (std::filesystem::path(tmp) / (app + "-" + std::to_string(::getpid()) + "-XXXXXX")).string();
  if (::mkdtemp(tmpl.data()) == nullptr) return "";
  MadeForThisRun() = tmpl;
  std::atexit(RemoveMadeForThisRun);
  return tmpl;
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
  static const std::string made = MakeForThisRun(app);
  if (made.empty()) *why = std::string("no cache folder: cannot make a private one (") + std::strerror(errno) + ")";
  return made;
}

}  // namespace engine
