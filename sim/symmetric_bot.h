#pragma once

#include "sim/bot.h"

namespace sim {

// Presses both halves at once at mirror-image points that sweep up and down inside the
// field: exactly even pressure, whatever comes, so its brain tests show the game's own
// balance and nothing of the bot's.
class SymmetricBot : public Bot {
 public:
  static constexpr float kSweep = 3.0f;    // seconds for one sweep of the aim up and down
  static constexpr float kRadius = 2.5f;   // inside the field's half width of 2.81
  static constexpr float kSwing = 0.9f;    // the sweep's half angle, radians
  void Act(const BotView& view, BotHands& hands) override;
};

}  // namespace sim
