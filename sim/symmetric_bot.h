#pragma once

#include "sim/bot.h"

namespace sim {

// Presses the two halves in turn, each for the same time, at mirror-image points that
// sweep up and down: exactly even pressure, whatever comes.
class SymmetricBot : public Bot {
 public:
  static constexpr float kHold = 0.25f;   // seconds on one side before the other
  static constexpr float kSweep = 3.0f;   // seconds for one sweep of the aim up and down
  void Act(const BotView& view, BotHands& hands) override;
};

}  // namespace sim
