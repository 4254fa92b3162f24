#pragma once

#include <deque>
#include <random>

#include "sim/bot.h"

namespace sim {

// Aims where its bolt will meet the alien rather than where the alien is: from two
// pictures a frame apart, seen a reaction time ago, it works out each alien's flight and
// the point its bolt, leaving the muzzle now, reaches at the same moment. It takes on
// the alien it can meet soonest on each side, with some aim noise.
class LeadBot : public Bot {
 public:
  static constexpr float kBoltSpeed = 5.0f;  // field units a second
  // A bolt leaves the muzzle 2.4 out from the brain, its front 0.25 further; an alien is
  // 0.19 across the middle. So a fresh bolt touches an alien whose middle is up to kReach
  // out, and still one as near as kInner, which it overlaps as it appears.
  static constexpr float kReach = 2.4f + 0.25f + 0.19f;
  static constexpr float kInner = 2.4f - 0.25f - 0.19f;
  LeadBot(BotSettings settings, uint64_t seed) : settings_(settings), rng_(seed) {}
  void Act(const BotView& view, BotHands& hands) override;

  // Seconds from the picture until a bolt, fired `delay` later, touches an alien seen at
  // `p` flying at `v`; negative when it never can.
  static float MeetTime(engine::Vec2 p, engine::Vec2 v, float delay);

 private:
  std::optional<engine::Vec2> Aim(const BotView& seen, const BotView& before, bool leftSide);
  BotSettings settings_;
  std::mt19937_64 rng_;
  std::deque<BotView> seen_;  // what it saw, oldest first
};

}  // namespace sim
