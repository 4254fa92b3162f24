/*
 * Finds the folders the game reads its assets from and the font files for its labels. Everything
 * hangs on whether an installed asset folder exists beside the program: if so, the build's folders
 * are left out of both searches. Failures come back as text or an empty optional for the caller to
 * report.
 */
#include "app/asset_locator.h"

#include <cstdlib>
#include <filesystem>

#include <SDL.h>

#include "engine/path_list.h"

namespace app {

namespace fs = std::filesystem;

namespace {

// The error_code overload turns a failed lookup, such as an unreadable folder, into false instead
// of an exception.
bool IsFile(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

bool IsDir(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

}  // namespace

std::optional<std::string> InstalledAssetRoot() {
  char* base = SDL_GetBasePath();
  if (base == nullptr) return std::nullopt;
  const fs::path bin(base);
  SDL_free(base);
  // PREFIX/bin with PREFIX/share/tolvarin, or Debian's PREFIX/games with
  // PREFIX/share/games/tolvarin: either way one folder up and into share.
  for (const fs::path& data : {fs::path("share") / "tolvarin", fs::path("share") / "games" / "tolvarin"}) {
    fs::path installed = bin / ".." / data / "assets";
    // Resolves the "..", so /usr/bin/../share/tolvarin/assets becomes /usr/share/tolvarin/assets.
    if (IsDir(installed)) return fs::weakly_canonical(installed).string();
  }
  return std::nullopt;
}

std::vector<std::string> DefaultAssetRoots() {
  // An installed program uses its own copy only: falling back to the folders it was
  // built from would hide a broken install on the machine it was built on.
  if (std::optional<std::string> installed = InstalledAssetRoot()) return {*installed};
  return engine::SplitPathList(TOLVARIN_BUILD_ASSET_DIRS);
}

std::string MissingAssetFolder(const std::vector<std::string>& assetDirs) {
  for (const std::string& dir : assetDirs) {
    if (!IsDir(dir)) return "--assets " + dir + ": no such folder";
  }
  return "";
}

FontChoice FindFont(const std::string& option, const std::vector<std::string>& assetRoots) {
  FontChoice choice;
  std::string asked = option;
  if (asked.empty()) {
    if (const char* env = std::getenv("TOLVARIN_FONT"); env != nullptr) asked = env;
  }
  // A font asked for by path has no fallback: a wrong path is an error, and bold stays empty.
  if (!asked.empty()) {
    std::error_code ec;
    if (!fs::exists(asked, ec)) {
      choice.error = asked + ": no such font file";
      return choice;
    }
    choice.regular = asked;
    return choice;
  }
  std::vector<fs::path> dirs;
  for (const std::string& root : assetRoots) dirs.push_back(fs::path(root) / "fonts");
  // These matter when --assets has replaced the default roots with folders that hold no fonts.
  if (!InstalledAssetRoot()) {
    for (const std::string& root : engine::SplitPathList(TOLVARIN_BUILD_ASSET_DIRS)) dirs.push_back(fs::path(root) / "fonts");
  }
  dirs.push_back(TOLVARIN_SYSTEM_FONT_DIR);
  for (const fs::path& dir : dirs) {
    if (!IsFile(dir / "NanumGothic.ttf")) continue;
    choice.regular = (dir / "NanumGothic.ttf").string();
    // Bold is looked for only beside the regular face found, never in a later folder.
    if (IsFile(dir / "NanumGothicBold.ttf")) choice.bold = (dir / "NanumGothicBold.ttf").string();
    return choice;
  }
  choice.error = "fonts/NanumGothic.ttf: font not found (install fonts-nanum, or pass --font FILE)";
  return choice;
}

}  // namespace app
