/*
 * Adds a slash only where needed; an empty directory gives the bare file name.
 */
#include "engine/services.h"

namespace engine {

std::string JoinPath(const std::string& dir, const std::string& file) {
  if (dir.empty()) return file;
  if (dir.back() == '/') return dir + file;
  return dir + "/" + file;
}

}  // namespace engine
