/*
 * Saves a shared file as a new, time-stamped copy in the user's Pictures folder. Share settles the
 * folder, opens the source, claims an unused name, copies the bytes and flushes them to disk, in
 * that order. Each way out writes to the log and, when a callback was given, calls it once: with
 * the new path on success or an empty string on failure. Unless a folder was given, it is looked
 * for in the environment, then in the user-dirs settings, then under the home folder.
 */
#include "engine/sdl/desktop_share_sheet.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/regular_file.h"

namespace engine {

namespace {

// Bounds the search for a free name, so a folder where each one is taken ends in a reported
// failure.
constexpr int kMaxAttempts = 1000;

int64_t Now() {
  using namespace std::chrono;
  // Whole seconds, as fine as the stamp in the name; copies made within one second are told apart
  // by their number.
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// Copies until end of file. On false, errno still holds the cause, which Share turns into its
// message.
bool CopyInto(int from, int to) {
  char buf[65536];
  while (true) {
    ssize_t n = ::read(from, buf, sizeof buf);
    if (n == 0) return true;
    if (n < 0) {
      // A signal interrupted the call before any data moved, so it is simply tried again.
      if (errno == EINTR) continue;
      return false;
    }
    const char* p = buf;
    size_t left = static_cast<size_t>(n);
    // write may take less than it was given: if 4,096 of 65,536 bytes go out, the loop carries on
    // with the other 61,440.
    while (left > 0) {
      ssize_t w = ::write(to, p, left);
      if (w < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      p += w;
      left -= static_cast<size_t>(w);
    }
  }
}

// One XDG_PICTURES_DIR="..." line of user-dirs.dirs, read as xdg-user-dirs writes and
// reads it: "$HOME/..." or an absolute path inside double quotes, backslash escaping the
// next character. Anything else is no answer; nothing in it is ever run or expanded.
std::optional<std::string> PicturesLine(const std::string& line, const std::string& home) {
  size_t i = line.find_first_not_of(" \t");
  const std::string key = "XDG_PICTURES_DIR";
  if (i == std::string::npos || line.compare(i, key.size(), key) != 0) return std::nullopt;
  i = line.find_first_not_of(" \t", i + key.size());
  // Requiring the equals sign next also turns away longer keys that merely begin with this one.
  if (i == std::string::npos || line[i] != '=') return std::nullopt;
  i = line.find_first_not_of(" \t", i + 1);
  if (i == std::string::npos || line[i] != '"') return std::nullopt;
  ++i;
  std::string dir;
  if (line.compare(i, 6, "$HOME/") == 0 || line.compare(i, 6, "$HOME\"") == 0) {
    if (home.empty()) return std::nullopt;
    dir = home;
    // Skips the five characters of $HOME and leaves the slash or closing quote for the loop. With
    // home /home/user, "$HOME/Pics" gives /home/user/Pics and "$HOME" alone gives /home/user.
    i += 5;
  } else if (i >= line.size() || line[i] != '/') {
    return std::nullopt;
  }
  for (; i < line.size() && line[i] != '"'; ++i) {
    // Stepping over the backslash appends the next character as it is, so an escaped quote joins
    // the path instead of ending it.
    if (line[i] == '\\' && i + 1 < line.size()) ++i;
    dir += line[i];
  }
  if (i >= line.size()) return std::nullopt;  // no closing quote
  return dir;
}

// The Pictures folder named in $XDG_CONFIG_HOME/user-dirs.dirs (else ~/.config/...); the
// last line that names one wins, as with xdg-user-dirs.
std::optional<std::string> UserDirsPictures(const std::string& home) {
  std::filesystem::path config;
  const char* xdgConfig = std::getenv("XDG_CONFIG_HOME");
  // A relative or empty value is passed over in favour of ~/.config.
  if (xdgConfig != nullptr && xdgConfig[0] == '/') {
    config = xdgConfig;
  } else if (!home.empty()) {
    config = std::filesystem::path(home) / ".config";
  } else {
    return std::nullopt;
  }
  // If the file cannot be opened, the first getline fails and the result stays empty, so
  // PicturesFolder falls back to its default.
  std::ifstream in(config / "user-dirs.dirs");
  std::optional<std::string> found;
  std::string line;
  // A sane file has a dozen short lines; stop reading something else early.
  for (int n = 0; n < 1000 && std::getline(in, line); ++n) {
    if (std::optional<std::string> dir = PicturesLine(line, home)) found = dir;
  }
  return found;
}

}  // namespace

DesktopShareSheet::DesktopShareSheet(Log log, Saved saved, std::string picturesDir, Clock clock)
    : log_(std::move(log)), saved_(std::move(saved)), picturesDir_(std::move(picturesDir)), clock_(std::move(clock)) {
  if (!clock_) clock_ = Now;
}

std::string DesktopShareSheet::PicturesFolder() {
  const char* home = std::getenv("HOME");
  std::string homeDir = home != nullptr ? home : "";
  if (const char* xdg = std::getenv("XDG_PICTURES_DIR"); xdg != nullptr && *xdg != '\0') {
    std::string dir = xdg;
    // user-dirs.dirs writes "$HOME/Pictures"; a copy of that line may reach us unexpanded.
    if (dir.rfind("$HOME", 0) == 0 && !homeDir.empty()) dir = homeDir + dir.substr(5);
    // Returned without checking that the folder exists, since Share creates what is missing.
    return dir;
  }
  if (std::optional<std::string> dir = UserDirsPictures(homeDir)) return *dir;
  if (homeDir.empty()) return "";
  return (std::filesystem::path(homeDir) / "Pictures").string();
}

std::string DesktopShareSheet::CopyName(int64_t when, const std::string& extension, int attempt) {
  std::time_t t = static_cast<std::time_t>(when);
  std::tm tm{};
  // Local time can repeat when clocks go back; the numbered suffix then keeps the names apart.
  localtime_r(&t, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H-%M-%S", &tm);
  std::string name = std::string("Tolvarin ") + stamp;
  // The first attempt has no number; the second puts " (2)" before the extension, which brings its
  // own dot.
  if (attempt > 1) name += " (" + std::to_string(attempt) + ")";
  return name + extension;
}

void DesktopShareSheet::Share(const std::string& filePath, const std::string& subject, const std::string& text) {
  auto fail = [&](const std::string& why) {
    log_("share: cannot save " + filePath + ": " + why + " (subject \"" + subject + "\", text \"" + text + "\")");
    if (saved_) saved_("");
  };
  std::string dir = picturesDir_.empty() ? PicturesFolder() : picturesDir_;
  if (dir.empty()) return fail("no Pictures folder (neither $XDG_PICTURES_DIR nor $HOME is set)");
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return fail("cannot make " + dir + ": " + ec.message());

  std::string unreadable;
  // Opened before any target is created, so an unreadable source leaves no empty file in Pictures.
  int from = RegularFile::Open(filePath, &unreadable);
  if (from < 0) return fail(unreadable);
  std::string extension = std::filesystem::path(filePath).extension().string();
  // Read once, so all attempts share one stamp and differ only in their number.
  int64_t when = clock_();
  std::string target;
  int to = -1;
  // O_EXCL makes "is the name free" and "take it" one step, so nothing is ever overwritten.
  for (int attempt = 1; attempt <= kMaxAttempts && to < 0; ++attempt) {
    target = (std::filesystem::path(dir) / CopyName(when, extension, attempt)).string();
    to = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    // Only a taken name is worth another try; missing write permission, for example, would not go
    // away with a different number.
    if (to < 0 && errno != EEXIST) break;
  }
  if (to < 0) {
    // errno is still that of the last open and must be read before close, which may change it.
    std::string why = errno == EEXIST ? "every name for this second is taken" : std::strerror(errno);
    ::close(from);
    return fail("cannot create a file in " + dir + ": " + why);
  }
  // fsync brings out write errors that the system would otherwise hold back until after success
  // was reported.
  bool ok = CopyInto(from, to) && ::fsync(to) == 0;
  std::string why = ok ? "" : std::strerror(errno);
  ::close(from);
  // close can report a late write error too, but it must not replace the reason for an earlier
  // failure.
  if (::close(to) != 0 && ok) {
    ok = false;
    why = std::strerror(errno);
  }
  if (!ok) {
    ::unlink(target.c_str());  // ours, made above; a half copy helps nobody
    return fail("cannot write " + target + ": " + why);
  }
  log_("share: saved " + filePath + " as " + target + " (subject \"" + subject + "\", text \"" + text + "\")");
  if (saved_) saved_(target);
}

}  // namespace engine
