#include "sim/symmetric_bot.h"

#include "engine/state_math.h"

namespace sim {

void SymmetricBot::Act(const BotView& view, BotHands& hands) {
  const float angle = 0.9f * engine::Sin(view.time * (6.2831853f / kSweep));
  const engine::Vec2 right{3.0f * engine::Cos(angle), 3.0f * engine::Sin(angle)};
  const bool leftTurn = engine::Fmod(view.time, 2.0f * kHold) < kHold;
  hands = {};
  if (leftTurn) {
    hands.left = engine::Vec2{-right.x, right.y};
  } else {
    hands.right = right;
  }
}

}  // namespace sim
