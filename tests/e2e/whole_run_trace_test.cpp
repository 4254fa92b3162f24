// Whole defended runs on the real game scene with a fixed seed: every bolt hit, shield
// hit, brain shock and the end time are pinned, so any change to how contacts are
// found that alters play shows up here.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

#include "engine/headless/headless_game.h"
#include "game/game_register.h"
#include "main/shared_state.h"
#include "main/test_manager.h"

namespace {

using game::TestManager;

struct Trace {
  int shieldHits = 0;  // explosion1
  int kills = 0;       // explosion2: shot down or swept
  int shots = 0;       // laser
  int shocksL = 0;
  int shocksR = 0;
  uint64_t hash = 1469598103934665603ull;  // FNV-1a over (frame, sound) of every hit
  float endTime = 0.0f;

  std::string Describe() const {
    std::ostringstream s;
    s << "{" << shieldHits << ", " << kills << ", " << shots << ", " << shocksL << ", " << shocksR << ", 0x" << std::hex
      << hash << "ull, " << std::hexfloat << endTime << "f}";
    return s.str();
  }
};

void Mix(uint64_t& h, uint64_t v) {
  for (int i = 0; i < 8; ++i) {
    h ^= (v >> (8 * i)) & 0xffu;
    h *= 1099511628211ull;
  }
}

// Plays a game-mode run with both turrets held at the given points until the shield
// is gone; `holdEnergyUntil` keeps the shield up until that run time (the heaviest
// waves come late in the fifth cycle).
Trace PlayRun(uint64_t seed, engine::Vec2 left, engine::Vec2 right, float holdEnergyUntil) {
  game::ResetSharedState();
  engine::HeadlessGame play{game::RegisterGameClasses, engine::HeadlessGame::DefaultAssetRoots(), seed};
  play.backend.SetFrameTime(1.0f / 60.0f);
  Trace t;
  if (!play.Load("testmode")) {
    ADD_FAILURE() << play.engine->error();
    return t;
  }
  play.Step(1);
  play.Get("manager").GetBehaviour<TestManager>()->GameMode();
  play.TouchWorld(0, left);
  play.TouchWorld(1, right);
  const auto& played = play.backend.recordedAudio().played;
  size_t seen = 0;
  // A shock shows as its brain half shrinking.
  float lastL = play.Get("brainL").transform().scale.x;
  float lastR = play.Get("brainR").transform().scale.x;
  for (int frame = 0; frame < 60 * 2000; ++frame) {
    if (TestManager::state != 1 && TestManager::state != 2) break;
    if (TestManager::ti < holdEnergyUntil) TestManager::senergy = 10;
    if (!play.Step(1)) {
      ADD_FAILURE() << play.engine->error();
      return t;
    }
    for (; seen < played.size(); ++seen) {
      const std::string& clip = played[seen].clip;
      int kind = 0;
      if (clip.find("explosion1") != std::string::npos) {
        kind = 1;
        ++t.shieldHits;
      } else if (clip.find("explosion2") != std::string::npos) {
        kind = 2;
        ++t.kills;
      } else if (clip.find("laser") != std::string::npos) {
        ++t.shots;
      }
      if (kind != 0) {
        Mix(t.hash, static_cast<uint64_t>(frame));
        Mix(t.hash, static_cast<uint64_t>(kind));
      }
    }
    const float l = play.Get("brainL").transform().scale.x;
    const float r = play.Get("brainR").transform().scale.x;
    if (l < lastL) {
      ++t.shocksL;
      Mix(t.hash, static_cast<uint64_t>(frame));
      Mix(t.hash, 3u);
    }
    if (r < lastR) {
      ++t.shocksR;
      Mix(t.hash, static_cast<uint64_t>(frame));
      Mix(t.hash, 4u);
    }
    lastL = l;
    lastR = r;
  }
  EXPECT_EQ(TestManager::state, 0) << "the run did not end";
  t.endTime = TestManager::ti;
  return t;
}

struct RunCase {
  const char* name;
  uint64_t seed;
  engine::Vec2 left;
  engine::Vec2 right;
  float holdEnergyUntil;
  Trace expected;
};

class WholeRunTrace : public ::testing::TestWithParam<RunCase> {};

TEST_P(WholeRunTrace, HitsShocksAndTheEndTimeStayAsTheyWere) {
  const RunCase& c = GetParam();
  const Trace t = PlayRun(c.seed, c.left, c.right, c.holdEnergyUntil);
  EXPECT_EQ(t.shieldHits, c.expected.shieldHits);
  EXPECT_EQ(t.kills, c.expected.kills);
  EXPECT_EQ(t.shots, c.expected.shots);
  EXPECT_EQ(t.shocksL, c.expected.shocksL);
  EXPECT_EQ(t.shocksR, c.expected.shocksR);
  EXPECT_EQ(t.hash, c.expected.hash);
  EXPECT_EQ(t.endTime, c.expected.endTime);
  if (::testing::Test::HasFailure()) ADD_FAILURE() << "this run gave " << t.Describe();
}

INSTANTIATE_TEST_SUITE_P(
    Runs, WholeRunTrace,
    ::testing::Values(RunCase{"AimedHigh", 7, {-2.0f, 1.0f}, {2.0f, 1.0f}, 0.0f, {10, 11, 110, 3, 7, 0x1e666eabace5ec39ull, 0x1.7fffe8p+3f}},
                      RunCase{"AimedWideHeldThroughTheFifthCycle", 11, {-3.5f, -0.5f}, {3.0f, 2.5f}, 490.0f,
                              {2166, 490, 4538, 1013, 1108, 0x61c3f0f5d1846804ull, 0x1.eb92f8p+8f}}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
