#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/headless/headless_game.h"

namespace bench {

// A game-mode run of the real game scene, headless, with a fixed seed and a simple bot
// holding a finger on each half of the screen, so both turrets keep firing. The shield
// can be held up, so a run reaches the late, heavy waves.
class HeavyRun {
 public:
  static constexpr float kFrameTime = 1.0f / 60.0f;

  explicit HeavyRun(uint64_t seed = 7, bool holdEnergy = true);
  // Empty when the scene loaded and the run started.
  const std::string& error() const { return error_; }
  // Runs frames until the run time reaches `seconds` (or the run ends).
  void RunUntil(float seconds);
  // One frame. False once the run is over.
  bool Frame();
  bool EngineFrame();
  float runTime() const;
  bool over() const;
  engine::HeadlessGame& game() { return *game_; }

 private:
  std::unique_ptr<engine::HeadlessGame> game_;
  bool holdEnergy_;
  engine::GameObject* brainL_ = nullptr;
  engine::GameObject* brainR_ = nullptr;
  std::string error_;
};

}  // namespace bench
