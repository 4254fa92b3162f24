#include "Envelope.h"

namespace sfx {
namespace {

// Falling edges follow a squared curve: linear fades sound abrupt at the tail.
float Fall(float from, float to, float x) {
  const float k = 1.0f - x;
  return to + (from - to) * k * k;
}

}  // namespace

Envelope::Envelope(float attack, float decay, float sustain, float release, float duration)
    : attack_(attack), decay_(decay), sustain_(sustain), release_(release), duration_(duration) {}

float Envelope::At(float t) const {
  if (t < 0.0f || t >= duration_) return 0.0f;
  float level = sustain_;
  if (t < attack_) {
    level = t / attack_;
  } else if (t < attack_ + decay_) {
    level = Fall(1.0f, sustain_, (t - attack_) / decay_);
  }
  const float releaseStart = duration_ - release_;
  if (release_ > 0.0f && t >= releaseStart) level *= Fall(1.0f, 0.0f, (t - releaseStart) / release_);
  return level;
}

}  // namespace sfx
