#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/replay/replay_file.h"

namespace sim {

// Plays a replay file back on the headless backend, as fast as it goes.
class HeadlessReplay {
 public:
  struct Outcome {
    size_t played = 0;
    std::string summary;     // the final state digest
    uint64_t digest = 0;
    std::string divergence;  // "" when the run followed the recording
    std::string error;       // the game could not run (a scene did not load)
  };
  static Outcome Run(const engine::ReplayFile& file, const std::vector<std::string>& assetRoots);
};

}  // namespace sim
