#include "sim/symmetric_bot.h"

#include <cmath>

namespace sim {

void SymmetricBot::Act(const BotView& view, BotHands& hands) {
  const float angle = 0.9f * std::sin(view.time * (6.2831853f / kSweep));
  const engine::Vec2 right{3.0f * std::cos(angle), 3.0f * std::sin(angle)};
  const bool leftTurn = std::fmod(view.time, 2.0f * kHold) < kHold;
  hands = {};
  if (leftTurn) {
    hands.left = engine::Vec2{-right.x, right.y};
  } else {
    hands.right = right;
  }
}

}  // namespace sim
