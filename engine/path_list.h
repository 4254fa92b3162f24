#pragma once

#include <string>
#include <vector>

namespace engine {

// Splits a list of folders joined by '|' (how the build passes its asset folders),
// dropping empty entries.
std::vector<std::string> SplitPathList(const std::string& list);

}  // namespace engine
