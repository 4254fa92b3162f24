#pragma once

#include <cstdint>

namespace sfx {

// xorshift32: our own generator so the same description gives the same bytes on every platform.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed == 0 ? 0x6d2b79f5u : seed) {}

  // Uniform in [-1, 1].
  float Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_ >> 8) * (2.0f / 16777215.0f) - 1.0f;
  }

 private:
  std::uint32_t state_;
};

}  // namespace sfx
