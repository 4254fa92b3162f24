#pragma once

#include <string>
#include <vector>

namespace e2e {

// The real asset folders: generated ones (sounds, fonts) first, then the sources.
inline std::vector<std::string> RealAssetRoots() {
  std::vector<std::string> roots;
  std::string all = TOLVARIN_REAL_ASSETS;
  size_t start = 0;
  while (true) {
    size_t sep = all.find('|', start);
    roots.push_back(all.substr(start, sep == std::string::npos ? std::string::npos : sep - start));
    if (sep == std::string::npos) break;
    start = sep + 1;
  }
  return roots;
}

}  // namespace e2e
