#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

// Where the game's files are: an installed layout next to the program first, then the
// build's own asset folders.
std::vector<std::string> DefaultAssetRoots();

// The label font: the one asked for (option, then $TOLVARIN_FONT), else `name` under
// fonts/ of the asset folders, the build's fonts and the system's Nanum folder.
struct FontChoice {
  std::string regular;
  std::string bold;   // "" when there is no bold face: the regular one is emboldened
  std::string error;  // "" when found
};
FontChoice FindFont(const std::string& option, const std::vector<std::string>& assetRoots);

}  // namespace app
