#pragma once

namespace sfx {

// Two cascaded one-pole sections (12 dB/octave): gentle enough to tame noise and buzz
// without ringing.
class LowPass {
 public:
  float Process(float in, float cutoff, float sampleRate);

 private:
  float a_ = 0.0f;
  float b_ = 0.0f;
};

}  // namespace sfx
