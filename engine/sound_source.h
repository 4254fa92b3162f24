#pragma once

namespace engine {

// Plays one-shot clips; each playback overlaps the ones before it.
struct SoundSource {
  float volume = 1.0f;
};

}  // namespace engine
