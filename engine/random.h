#pragma once

#include <cstdint>

namespace engine {

// The one seeded generator of the game (xoshiro128**: small, fast, same on every platform).
class Random {
 public:
  explicit Random(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed);
  uint32_t Next();
  // Uniform in [lo, hi], both ends included.
  float Range(float lo, float hi);
  // Uniform in [lo, hi), the upper end excluded; lo when hi <= lo.
  int Range(int lo, int hi);

 private:
  uint32_t s_[4];
};

}  // namespace engine
