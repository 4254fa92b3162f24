#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

// share/tolvarin/assets beside the program's bin folder (share/games/tolvarin/assets
// beside games/ in a Debian package), found from the program's own location so a moved
// install still works; nullopt when the program runs from a build.
std::optional<std::string> InstalledAssetRoot();

// Where the game's files are: the installed folder alone when there is one, else the
// build's own asset folders.
std::vector<std::string> DefaultAssetRoots();

// "--assets DIR: no such folder" for the first folder given that is none, else "".
std::string MissingAssetFolder(const std::vector<std::string>& assetDirs);

// The label font: the one asked for (option, then $TOLVARIN_FONT), else `name` under
// fonts/ of the asset folders, the build's fonts (not for an installed program) and the
// system's Nanum folder.
struct FontChoice {
  std::string regular;
  std::string bold;   // "" when there is no bold face: the regular one is emboldened
  std::string error;  // "" when found
};
FontChoice FindFont(const std::string& option, const std::vector<std::string>& assetRoots);

}  // namespace app
