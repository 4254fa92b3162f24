#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio.h"

namespace engine {

class RecordingAudio : public Audio {
 public:
  struct Played {
    std::string clip;  // the asset file
    float volume = 1.0f;
    uint64_t frame = 0;
  };
  void PlayOneShot(const std::string& assetPath, float volume) override {
    played.push_back({assetPath, volume, frame});
  }
  // File names only (no folders), in order: what tests usually compare.
  std::vector<std::string> Names() const;
  std::vector<Played> played;
  uint64_t frame = 0;
};

}  // namespace engine
