#include "Oscillator.h"

#include <cmath>
#include <numbers>

namespace sfx {
namespace {

// Smooths the step at phase 0 over one sample either side.
float PolyBlep(float t, float dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0f;
  }
  if (t > 1.0f - dt) {
    t = (t - 1.0f) / dt;
    return t * t + t + t + 1.0f;
  }
  return 0.0f;
}

float Wrap(float phase) { return phase - std::floor(phase); }

}  // namespace

Oscillator::Oscillator(Waveform wave, float duty, std::uint32_t seed)
    : wave_(wave), duty_(duty), noise_(seed), held_(noise_.Next()) {}

float Oscillator::Next(float freq, float sampleRate) {
  const float dt = freq / sampleRate;
  const float t = phase_;
  float out = 0.0f;
  switch (wave_) {
    case Waveform::Sine:
      out = std::sin(2.0f * std::numbers::pi_v<float> * t);
      break;
    case Waveform::Saw:
      out = 2.0f * t - 1.0f - PolyBlep(t, dt);
      break;
    case Waveform::Square:
      // Minus the pulse's average, so narrow duties don't add a DC offset that eats headroom.
      out = (t < duty_ ? 1.0f : -1.0f) + PolyBlep(t, dt) - PolyBlep(Wrap(t - duty_ + 1.0f), dt) -
            (2.0f * duty_ - 1.0f);
      break;
    case Waveform::Triangle:
      out = 4.0f * std::fabs(t - 0.5f) - 1.0f;
      break;
    case Waveform::Noise:
      out = held_;
      break;
  }
  phase_ += dt;
  if (phase_ >= 1.0f) {
    phase_ = Wrap(phase_);
    if (wave_ == Waveform::Noise) held_ = noise_.Next();
  }
  return out;
}

}  // namespace sfx
