#pragma once

#include <cstdint>
#include <vector>

#include "SoundDescription.h"

namespace sfx {

class Synthesizer {
 public:
  static constexpr int kSampleRate = 44100;

  // Mixes every layer into one float buffer, unscaled.
  static std::vector<float> Render(const SoundDescription& desc);

  // Scales so the loudest sample sits at `peakDb` dBFS, then rounds to 16 bits. Scaling down as
  // well as up means a mix that went over 1 is never clipped.
  static std::vector<std::int16_t> Normalize(const std::vector<float>& samples, float peakDb);
};

}  // namespace sfx
