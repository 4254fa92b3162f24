/*
 * Puts each finger on the nearest alien of its side, as seen a reaction time ago. Act stores each
 * frame's view, drops those too old to matter, and lets Aim choose one picture per side by that
 * side's delay.
 */
#include "sim/reactive_bot.h"

#include <algorithm>

namespace sim {

std::optional<engine::Vec2> ReactiveBot::Aim(const BotView& now, const BotSettings& side, bool leftSide) {
  // The latest picture at least a reaction time old.
  const BotView* seen = nullptr;
  // Views run oldest first, so the last one that fits is the latest.
  for (const BotView& v : seen_) {
    if (v.time <= now.time - side.delay + 1e-4f) seen = &v;
  }
  if (seen == nullptr) return std::nullopt;
  const engine::Vec2* nearest = nullptr;
  float best = 0.0f;
  for (const engine::Vec2& a : seen->aliens) {
    if ((a.x < 0.0f) != leftSide || a.x == 0.0f) continue;
    float d = a.x * a.x + a.y * a.y;
    if (nearest == nullptr || d < best) {
      nearest = &a;
      best = d;
    }
  }
  if (nearest == nullptr) return std::nullopt;
  // normal_distribution needs a positive deviation, so zero noise becomes a tiny one.
  std::normal_distribution<float> noise(0.0f, side.noise > 0.0f ? side.noise : 1e-9f);
  engine::Vec2 p{nearest->x + noise(rng_), nearest->y + noise(rng_)};
  // A finger stays on its own half of the screen.
  p.x = leftSide ? std::min(p.x, -0.05f) : std::max(p.x, 0.05f);
  p.y = std::clamp(p.y, -4.9f, 4.9f);
  return p;
}

void ReactiveBot::Act(const BotView& view, BotHands& hands) {
  seen_.push_back(view);
  const float keep = std::max(left_.delay, right_.delay) + 0.1f;
  while (seen_.size() > 2 && seen_[1].time < view.time - keep) seen_.pop_front();
  // Both sides draw from the same generator, so swapping these calls changes a seed's run.
  hands.left = Aim(view, left_, true);
  hands.right = Aim(view, right_, false);
}

}  // namespace sim
