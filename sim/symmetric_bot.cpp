#include "sim/symmetric_bot.h"

#include <cmath>

namespace sim {

void SymmetricBot::Act(const BotView& view, BotHands& hands) {
  const float angle = kSwing * std::sin(view.time * (6.2831853f / kSweep));
  const engine::Vec2 right{kRadius * std::cos(angle), kRadius * std::sin(angle)};
  hands.right = right;
  hands.left = engine::Vec2{-right.x, right.y};
}

}  // namespace sim
