#pragma once

#include <deque>
#include <random>

#include "sim/bot.h"

namespace sim {

// Aims each turret at the alien nearest the brain on its side, as it saw them a reaction
// time ago, with some aim noise; lifts the finger of a side with nothing to shoot. The
// two sides may react at different speeds (the lefty and righty bots).
class ReactiveBot : public Bot {
 public:
  ReactiveBot(BotSettings left, BotSettings right, uint64_t seed) : left_(left), right_(right), rng_(seed) {}
  void Act(const BotView& view, BotHands& hands) override;

 private:
  std::optional<engine::Vec2> Aim(const BotView& now, const BotSettings& side, bool leftSide);
  BotSettings left_, right_;
  std::mt19937_64 rng_;
  std::deque<BotView> seen_;  // what it saw, oldest first
};

}  // namespace sim
