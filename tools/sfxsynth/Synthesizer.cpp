/*
 * Renders a SoundDescription to audio samples in two steps. Render sizes one buffer to the end of
 * the last sound and adds each repeat of each layer into it as a separate voice, with its own
 * oscillator, envelope and filter. The sum may go beyond 1, so Normalize must follow to bring it
 * into 16-bit range.
 */
#include "Synthesizer.h"

#include <cmath>
#include <numbers>

#include "Envelope.h"
#include "LowPass.h"
#include "Oscillator.h"

namespace sfx {
namespace {

constexpr float kRate = static_cast<float>(Synthesizer::kSampleRate);

// Exponential sweep: equal musical steps per second, which is how a pitch glide sounds right.
float Sweep(float from, float to, float x) { return from * std::pow(to / from, x); }

void RenderVoice(const Layer& layer, int repeat, std::uint32_t seed, std::vector<float>& out) {
  // Twelve semitones double the pitch: at 12 per repeat, repeat 2 plays at 4 times the layer's
  // frequency.
  const float pitch = std::pow(2.0f, layer.repeatSemitones * static_cast<float>(repeat) / 12.0f);
  const float gain = layer.volume * std::pow(layer.repeatFade, static_cast<float>(repeat));
  const float start = layer.start + static_cast<float>(repeat) * layer.repeatEvery;
  const auto first = static_cast<std::size_t>(std::lround(start * kRate));
  const auto count = static_cast<std::size_t>(std::lround(layer.duration * kRate));
  const Envelope env(layer.attack, layer.decay, layer.sustain, layer.release, layer.duration);
  Oscillator osc(layer.wave, layer.duty, seed);
  LowPass filter;
  // Start and length are rounded separately from the buffer size, so a voice can come out one
  // sample too long; the second test stops it at the end.
  for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float x = t / layer.duration;
    float freq = Sweep(layer.freqStart, layer.freqEnd, x) * pitch;
    if (layer.vibratoDepth > 0.0f) {
      const float wobble = std::sin(2.0f * std::numbers::pi_v<float> * layer.vibratoRate * t);
      freq *= std::pow(2.0f, layer.vibratoDepth * wobble / 12.0f);
    }
    float s = osc.Next(freq, kRate);
    if (layer.hasLowpass) s = filter.Process(s, Sweep(layer.lowpassStart, layer.lowpassEnd, x), kRate);
    out[first + i] += s * env.At(t) * gain;
  }
}

}  // namespace

std::vector<float> Synthesizer::Render(const SoundDescription& desc) {
  std::vector<float> out(static_cast<std::size_t>(std::lround(desc.Length() * kRate)), 0.0f);
  for (std::size_t li = 0; li < desc.layers.size(); ++li) {
    const Layer& layer = desc.layers[li];
    for (int r = 0; r < layer.repeatCount; ++r) {
      // Each voice gets its own noise stream so repeated ticks are not identical clones.
      const auto voice = static_cast<std::uint32_t>(li * 1000u + static_cast<std::size_t>(r) + 1u);
      // Repeats stay below 1000, so each layer and repeat pair has its own voice number.
      RenderVoice(layer, r, desc.seed ^ (voice * 0x9e3779b9u), out);
    }
  }
  return out;
}

std::vector<std::int16_t> Synthesizer::Normalize(const std::vector<float>& samples, float peakDb) {
  float peak = 0.0f;
  for (float s : samples) peak = std::fabs(s) > peak ? std::fabs(s) : peak;
  std::vector<std::int16_t> pcm(samples.size(), 0);
  // Silence has no peak to scale by, and dividing by it would fail, so zeros are returned.
  if (peak <= 0.0f) return pcm;
  // For a peak of 2.0 and -6 dB, 0.501 * 32767 / 2 gives a scale of about 8211, putting the
  // loudest sample near 16422. A peakDb above 0 would overflow 16 bits.
  const float scale = std::pow(10.0f, peakDb / 20.0f) * 32767.0f / peak;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    pcm[i] = static_cast<std::int16_t>(std::lround(samples[i] * scale));
  }
  return pcm;
}

}  // namespace sfx
