/*
 * Aims from the view's time alone, ignoring the aliens: at 0.75 s, a quarter sweep, the angle
 * peaks at 0.9 radians.
 */
#include "sim/symmetric_bot.h"

#include "engine/state_math.h"

namespace sim {

void SymmetricBot::Act(const BotView& view, BotHands& hands) {
  const float angle = kSwing * engine::Sin(view.time * (6.2831853f / kSweep));
  const engine::Vec2 right{kRadius * engine::Cos(angle), kRadius * engine::Sin(angle)};
  hands.right = right;
  hands.left = engine::Vec2{-right.x, right.y};
}

}  // namespace sim
