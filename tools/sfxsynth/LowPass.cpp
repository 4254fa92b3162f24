/*
 * Smooths a signal through two stages whose state carries between calls, so samples must arrive in
 * order.
 */
#include "LowPass.h"

#include <cmath>
#include <numbers>

namespace sfx {

float LowPass::Process(float in, float cutoff, float sampleRate) {
  const float k = 1.0f - std::exp(-2.0f * std::numbers::pi_v<float> * cutoff / sampleRate);
  a_ += k * (in - a_);
  b_ += k * (a_ - b_);
  return b_;
}

}  // namespace sfx
