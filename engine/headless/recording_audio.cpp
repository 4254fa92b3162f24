/*
 * Reduces the recorded sounds to file names: "sfx/hit.wav" becomes "hit.wav", and a path without a
 * slash stays whole.
 */
#include "engine/headless/recording_audio.h"

namespace engine {

std::vector<std::string> RecordingAudio::Names() const {
  std::vector<std::string> names;
  for (const auto& p : played) {
    size_t slash = p.clip.find_last_of('/');
    names.push_back(slash == std::string::npos ? p.clip : p.clip.substr(slash + 1));
  }
  return names;
}

}  // namespace engine
