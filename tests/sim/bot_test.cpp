// What the bots do with their fingers, away from the game.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "sim/lead_bot.h"
#include "sim/progress_bar.h"
#include "sim/symmetric_bot.h"

namespace {

using engine::Vec2;

// Both halves at once, mirror images of each other, inside the 9:16 field (half width
// 5 * 9 / 16), through many sweeps: no turret ever gets a different share.
TEST(SymmetricBot, PressesBothHalvesAtOnceAtMirroredPointsInsideTheField) {
  sim::SymmetricBot bot;
  float lowest = 10.0f, highest = -10.0f;
  for (int frame = 0; frame < 60 * 20; ++frame) {
    sim::BotView view;
    view.time = static_cast<float>(frame) / 60.0f;
    sim::BotHands hands;
    bot.Act(view, hands);
    ASSERT_TRUE(hands.left.has_value() && hands.right.has_value()) << "frame " << frame;
    EXPECT_EQ(hands.left->x, -hands.right->x);
    EXPECT_EQ(hands.left->y, hands.right->y);
    EXPECT_GT(hands.right->x, 0.0f);
    EXPECT_LE(hands.right->x, 2.8125f);
    EXPECT_LE(std::fabs(hands.right->y), 5.0f);
    lowest = std::min(lowest, hands.right->y);
    highest = std::max(highest, hands.right->y);
  }
  EXPECT_LT(lowest, -1.5f);  // it does sweep both ways
  EXPECT_GT(highest, 1.5f);
}

// When a bolt, leaving the muzzle `delay` after the picture, touches the alien: its front
// and the alien's edge meet, or at once for an alien already within its reach.
TEST(LeadBot, MeetTimeIsWhereTheBoltAndTheAlienArriveTogether) {
  const float reach = sim::LeadBot::kReach, speed = sim::LeadBot::kBoltSpeed;
  struct Case {
    Vec2 p, v;
    float delay;
    float expected;  // < 0: never
  } cases[] = {
      {{-5.0f, 0.0f}, {1.0f, 0.0f}, 0.0f, (5.0f - reach) / (speed + 1.0f)},            // head on
      {{-5.0f, 0.0f}, {1.0f, 0.0f}, 0.25f, (5.0f - reach + 0.25f * speed) / (speed + 1.0f)},
      {{4.0f, 3.0f}, {0.0f, 0.0f}, 0.0f, (5.0f - reach) / speed},                        // standing still
      {{2.5f, 0.0f}, {-1.0f, 0.0f}, 0.0f, 0.0f},                // within reach: at once
      {{2.5f, 0.0f}, {-1.0f, 0.0f}, 0.25f, 0.25f},              // still within reach when fired
      {{2.5f, 0.0f}, {-2.0f, 0.0f}, 0.5f, -1.0f},               // past the bolts by then
      {{1.8f, 0.0f}, {-1.0f, 0.0f}, 0.0f, -1.0f},               // too near already
      {{0.0f, 3.0f}, {0.0f, 9.0f}, 0.0f, -1.0f},                // flying away faster than a bolt
  };
  for (const Case& c : cases) {
    const float t = sim::LeadBot::MeetTime(c.p, c.v, c.delay);
    SCOPED_TRACE(std::to_string(c.p.x) + "," + std::to_string(c.p.y) + " delay " + std::to_string(c.delay));
    if (c.expected < 0.0f) {
      EXPECT_LT(t, 0.0f);
      continue;
    }
    EXPECT_NEAR(t, c.expected, 1e-4f);
    // Out of reach at first, it is met as far out as the bolt has come.
    const Vec2 at = c.p + c.v * t;
    if (c.expected > c.delay) {
      EXPECT_NEAR(at.Length(), reach + speed * (t - c.delay), 1e-3f);
    }
  }
}

// An alien crossing the left half: the finger goes ahead of it, on its own half and
// inside the field; the right finger, with nothing to shoot, stays up.
TEST(LeadBot, AimsAheadOfACrossingAlien) {
  sim::BotSettings s;
  s.delay = 0.0f;
  s.noise = 0.0f;
  sim::LeadBot bot(s, 1);
  sim::BotHands hands;
  for (int frame = 0; frame < 2; ++frame) {
    sim::BotView view;
    view.time = frame / 60.0f;
    view.aliens = {Vec2{-4.0f, 3.0f - 2.0f * view.time}};  // flying straight down
    bot.Act(view, hands);
  }
  ASSERT_TRUE(hands.left.has_value());
  EXPECT_FALSE(hands.right.has_value());
  EXPECT_LT(hands.left->x, 0.0f);
  EXPECT_GE(hands.left->x, -2.8125f);
  const float seenAngle = std::atan2(3.0f - 2.0f / 60.0f, -4.0f);
  const float aimAngle = std::atan2(hands.left->y, hands.left->x);
  EXPECT_GT(aimAngle, seenAngle + 0.05f);  // lower than where the alien is (it comes down)
}

TEST(ProgressBar, ShowsTheRateAndTheTimeToGo) {
  EXPECT_EQ(sim::ProgressBar::Duration(4.4), "4 s");
  EXPECT_EQ(sim::ProgressBar::Duration(65.0), "1 min 05 s");
  EXPECT_EQ(sim::ProgressBar::Duration(7260.0), "2 h 01 min");
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  sim::ProgressBar bar(out, 100);
  EXPECT_EQ(bar.Pace(25, 10.0), "10.0 s, 2.5 runs/s, 30 s to go");
  EXPECT_EQ(bar.Pace(0, 3.0), "3.0 s");
  EXPECT_EQ(bar.Pace(100, 40.0), "40.0 s, 2.5 runs/s, nothing to go");
  bar.Show(50);  // not a terminal: one plain line
  std::rewind(out);
  char line[200] = {};
  ASSERT_NE(std::fgets(line, sizeof line, out), nullptr);
  EXPECT_NE(std::string(line).find("50/100 runs done"), std::string::npos) << line;
  EXPECT_NE(std::string(line).find("runs/s"), std::string::npos) << line;
  EXPECT_NE(std::string(line).find("to go"), std::string::npos) << line;
  std::fclose(out);
}

}  // namespace
