#pragma once

#include "engine/engine.h"
#include "engine/replay/state_digest.h"

namespace game {

// The game's part of a run's state digest: state code, run time, energy, the brain
// halves and the values a run carries between scenes.
class RunDigest {
 public:
  static void Describe(engine::Engine& engine, engine::StateDigest& digest);
};

}  // namespace game
