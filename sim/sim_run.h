#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/bot.h"

namespace sim {

// Something that happened in a run, as seen on screen.
struct RunEvent {
  float time = 0.0f;   // run time (the score clock)
  int phase = 1;       // 1..6 of the 100 s cycle
  enum class Kind { Spawn, Shot, Shock } kind = Kind::Spawn;
  int side = 0;        // -1 left, +1 right, 0 on the centre line
};

struct RunSetup {
  uint64_t seed = 1;
  bool brainTest = false;
  std::string bot = "reactive";
  BotSettings settings;
  float maxSeconds = 600.0f;   // run time after which the run is stopped
  std::vector<std::string> assetRoots;
};

struct RunResult {
  RunSetup setup;
  float survival = 0.0f;
  int shocksLeft = 0, shocksRight = 0;     // aliens that reached the shield, by side struck
  int spawnedLeft = 0, spawnedRight = 0;
  int shotLeft = 0, shotRight = 0;
  int brainLeft = -1, brainRight = -1;     // the brain test's percentages
  uint64_t frames = 0;
  bool timedOut = false;
  std::vector<RunEvent> events;
  std::string error;  // "" when the run was played to its end
};

// One run of the real game scene on the headless backend: the bot taps the mode's
// button like a player, then plays until the shield is gone (or the time limit).
class SimRun {
 public:
  static constexpr float kFrameTime = 1.0f / 60.0f;
  static RunResult Play(const RunSetup& setup);
  // The phase of the 100 s cycle a run time falls in.
  static int PhaseAt(float runTime);
};

}  // namespace sim
