#include "sim/lead_bot.h"

#include <algorithm>
#include <cmath>

namespace sim {

namespace {

// The alien of `before` nearest to `p`, if it is near enough to be the same one a frame
// earlier (aliens fly well under a unit a frame).
std::optional<engine::Vec2> Earlier(const BotView& before, engine::Vec2 p) {
  std::optional<engine::Vec2> best;
  float bestD = 0.25f;
  for (const engine::Vec2& a : before.aliens) {
    const float d = (a - p).Length();
    if (d < bestD) {
      best = a;
      bestD = d;
    }
  }
  return best;
}

// A point along `dir` for the finger: inside the field and on its own half.
engine::Vec2 FingerAlong(engine::Vec2 dir, bool leftSide) {
  float r = 2.6f;
  if (std::fabs(dir.x) > 1e-6f) r = std::min(r, 2.7f / std::fabs(dir.x));
  if (std::fabs(dir.y) > 1e-6f) r = std::min(r, 4.8f / std::fabs(dir.y));
  engine::Vec2 p = dir * r;
  p.x = leftSide ? std::min(p.x, -0.05f) : std::max(p.x, 0.05f);
  return p;
}

}  // namespace

float LeadBot::MeetTime(engine::Vec2 p, engine::Vec2 v, float delay) {
  // Already within a fresh bolt's reach when it leaves: it meets the alien at once.
  const engine::Vec2 atFire = p + v * delay;
  const float fireDistance = atFire.Length();
  if (fireDistance <= kReach) return fireDistance >= kInner ? delay : -1.0f;
  // |p + v t| = kReach + kBoltSpeed (t - delay), for the first t >= delay.
  const float c = kReach - kBoltSpeed * delay;
  const float a = v.x * v.x + v.y * v.y - kBoltSpeed * kBoltSpeed;
  const float b = 2.0f * (p.x * v.x + p.y * v.y - c * kBoltSpeed);
  const float k = p.x * p.x + p.y * p.y - c * c;
  float best = -1.0f;
  auto consider = [&](float t) {
    if (t >= delay && (best < 0.0f || t < best)) best = t;
  };
  if (std::fabs(a) < 1e-6f) {
    if (std::fabs(b) > 1e-6f) consider(-k / b);
    return best;
  }
  const float disc = b * b - 4.0f * a * k;
  if (disc < 0.0f) return -1.0f;
  const float root = std::sqrt(disc);
  consider((-b - root) / (2.0f * a));
  consider((-b + root) / (2.0f * a));
  return best;
}

std::optional<engine::Vec2> LeadBot::Aim(const BotView& seen, const BotView& before, bool leftSide) {
  const float dt = seen.time - before.time;
  if (dt <= 0.0f) return std::nullopt;
  std::optional<engine::Vec2> meet;
  float soonest = 0.0f;
  for (const engine::Vec2& p : seen.aliens) {
    if ((p.x < 0.0f) != leftSide || p.x == 0.0f) continue;
    const std::optional<engine::Vec2> was = Earlier(before, p);
    if (!was) continue;  // just came in: no flight to go by yet
    const engine::Vec2 v = (p - *was) * (1.0f / dt);
    const float t = MeetTime(p, v, settings_.delay);
    if (t < 0.0f || (meet && t >= soonest)) continue;
    meet = p + v * t;
    soonest = t;
  }
  if (!meet || meet->Length() < 1e-4f) return std::nullopt;
  std::normal_distribution<float> noise(0.0f, settings_.noise > 0.0f ? settings_.noise : 1e-9f);
  const engine::Vec2 aim{meet->x + noise(rng_), meet->y + noise(rng_)};
  if (aim.Length() < 1e-4f) return std::nullopt;
  return FingerAlong(aim * (1.0f / aim.Length()), leftSide);
}

void LeadBot::Act(const BotView& view, BotHands& hands) {
  seen_.push_back(view);
  const float keep = settings_.delay + 0.1f;
  while (seen_.size() > 3 && seen_[1].time < view.time - keep) seen_.pop_front();
  // The latest picture at least a reaction time old, and the one before it.
  size_t at = seen_.size();
  for (size_t i = 0; i < seen_.size(); ++i) {
    if (seen_[i].time <= view.time - settings_.delay + 1e-4f) at = i;
  }
  hands = {};
  if (at == seen_.size() || at == 0) return;
  hands.left = Aim(seen_[at], seen_[at - 1], true);
  hands.right = Aim(seen_[at], seen_[at - 1], false);
}

}  // namespace sim
