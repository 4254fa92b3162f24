#pragma once

#include <cstdint>

#include "Noise.h"
#include "SoundDescription.h"

namespace sfx {

// Phase-accumulating oscillator. Square and saw use polyBLEP so high sweeps don't alias into hiss.
class Oscillator {
 public:
  Oscillator(Waveform wave, float duty, std::uint32_t seed);

  // Advances by one sample at `freq` Hz and returns a value in about [-1, 1].
  float Next(float freq, float sampleRate);

 private:
  Waveform wave_;
  float duty_;
  float phase_ = 0.0f;
  Noise noise_;
  float held_ = 0.0f;  // noise is sample-and-hold at `freq`, so its pitch can sweep too
};

}  // namespace sfx
