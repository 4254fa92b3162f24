/*
 * Walks the list from bar to bar and copies out the pieces in order, so "a||b|" yields "a" and
 * "b".
 */
#include "engine/path_list.h"

namespace engine {

std::vector<std::string> SplitPathList(const std::string& list) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find('|', start);
    if (end == std::string::npos) end = list.size();
    if (end > start) parts.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

}  // namespace engine
