#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class GameObject;

// What a scene will hold once its pools have made their copies: every object (each
// copy of a template counted with all it holds, pools inside copies too), the copies the
// pools make, and the particles all its systems can hold at once. Counts saturate far
// above any limit, and a pool that copies an object holding itself counts as endless.
class SceneTotals {
 public:
  static constexpr uint64_t kEndless = uint64_t{1} << 62;

  uint64_t objects = 0;
  uint64_t copies = 0;
  uint64_t particles = 0;

  static SceneTotals Of(const std::vector<GameObject*>& roots);
  // "" when every total is within its limit in DataLimits; else the first one over it.
  std::string OverLimit() const;

 private:
  struct Walk;
  void Add(const SceneTotals& more, uint64_t times);
};

}  // namespace engine
