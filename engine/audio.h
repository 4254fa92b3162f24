#pragma once

#include <string>

namespace engine {

// One-shot sound playback. `volume` 1 is the clip as recorded; above 1 is louder.
class Audio {
 public:
  virtual ~Audio() = default;
  virtual void PlayOneShot(const std::string& assetPath, float volume) = 0;
};

}  // namespace engine
