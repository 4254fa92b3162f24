#pragma once

#include <cstdint>
#include <vector>

namespace sfx {

enum class Waveform { Sine, Square, Saw, Triangle, Noise };

// One voice of a sound. Times are in seconds, frequencies in Hz.
struct Layer {
  Waveform wave = Waveform::Sine;
  float start = 0.0f;
  float duration = 0.1f;
  float freqStart = 440.0f;
  float freqEnd = 440.0f;
  float volume = 1.0f;
  float attack = 0.0f;
  float decay = 0.0f;
  float sustain = 1.0f;
  float release = 0.0f;
  float duty = 0.5f;
  bool hasLowpass = false;
  float lowpassStart = 20000.0f;
  float lowpassEnd = 20000.0f;
  float vibratoRate = 0.0f;
  float vibratoDepth = 0.0f;  // semitones
  int repeatCount = 1;
  float repeatEvery = 0.0f;
  float repeatSemitones = 0.0f;
  float repeatFade = 1.0f;  // volume factor applied per repeat

  // End of the last repeat, seconds.
  float End() const {
    return start + static_cast<float>(repeatCount - 1) * repeatEvery + duration;
  }
};

struct SoundDescription {
  std::uint32_t seed = 1;
  float peakDb = -1.0f;
  std::vector<Layer> layers;

  float Length() const {
    float end = 0.0f;
    for (const Layer& layer : layers) end = layer.End() > end ? layer.End() : end;
    return end;
  }
};

}  // namespace sfx
