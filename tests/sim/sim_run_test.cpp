// Bots play whole runs of the real game scene; the tallies must agree with what the
// game itself counted, and runs on many threads must not disturb one another.
#include <gtest/gtest.h>

#include <thread>

#include "engine/headless/headless_game.h"
#include "sim/sim_run.h"

namespace {

using sim::RunResult;
using sim::RunSetup;
using sim::SimRun;

RunSetup RunOf(const std::string& bot, bool brainTest, uint64_t seed) {
  RunSetup s;
  s.bot = bot;
  s.brainTest = brainTest;
  s.seed = seed;
  s.assetRoots = engine::HeadlessGame::DefaultAssetRoots();
  return s;
}

TEST(SimRun, EveryBotPlaysBothModesToTheEndAndTheTalliesAddUp) {
  for (const std::string bot : {"idle", "symmetric", "reactive", "lefty", "righty", "lead"}) {
    for (bool brainTest : {false, true}) {
      RunResult r = SimRun::Play(RunOf(bot, brainTest, 3));
      SCOPED_TRACE(bot + (brainTest ? " test" : " game"));
      ASSERT_EQ(r.error, "");
      EXPECT_FALSE(r.timedOut);
      // The shield takes ten hits, each one seen as its flash on one side.
      EXPECT_EQ(r.shocksLeft + r.shocksRight, 10);
      EXPECT_LE(r.shotLeft, r.spawnedLeft);
      EXPECT_LE(r.shotRight, r.spawnedRight);
      EXPECT_LE(r.shotLeft + r.shocksLeft, r.spawnedLeft);
      EXPECT_LE(r.shotRight + r.shocksRight, r.spawnedRight);
      EXPECT_GT(r.survival, 1.0f);
      if (bot == "idle") {
        EXPECT_EQ(r.shotLeft + r.shotRight, 0);
      }
      if (brainTest) {
        // An alien struck on the left shocks the right half: 10 points of the left share each.
        EXPECT_EQ(r.brainLeft, 10 * r.shocksLeft);
        EXPECT_EQ(r.brainLeft + r.brainRight, 100);
      } else {
        EXPECT_EQ(r.brainLeft, -1);
      }
      int spawns = 0;
      for (const sim::RunEvent& e : r.events) spawns += e.kind == sim::RunEvent::Kind::Spawn ? 1 : 0;
      EXPECT_EQ(spawns, r.spawnedLeft + r.spawnedRight);
    }
  }
}

TEST(SimRun, AShootingBotOutlivesTheIdleOneOnTheSameSeeds) {
  float idle = 0.0f, reactive = 0.0f;
  for (uint64_t seed = 1; seed <= 4; ++seed) {
    idle += SimRun::Play(RunOf("idle", false, seed)).survival;
    reactive += SimRun::Play(RunOf("reactive", false, seed)).survival;
  }
  EXPECT_GT(reactive, idle * 1.5f);
}

// Leading the target makes up for the reaction time that aiming straight at it loses
// (both with a steady hand); with no reaction time it lasts longer still.
TEST(SimRun, TheLeadBotOutlivesTheReactiveOne) {
  float reactive = 0.0f, lead = 0.0f, instant = 0.0f;
  for (uint64_t seed = 1; seed <= 4; ++seed) {
    RunSetup r = RunOf("reactive", false, seed), l = RunOf("lead", false, seed);
    r.settings.noise = l.settings.noise = 0.0f;
    reactive += SimRun::Play(r).survival;
    lead += SimRun::Play(l).survival;
    l.settings.delay = 0.0f;
    instant += SimRun::Play(l).survival;
  }
  EXPECT_GT(lead, reactive * 1.25f);
  EXPECT_GT(instant, lead * 1.5f);
}

TEST(SimRun, RunsOnManyThreadsComeOutAsOnOne) {
  std::vector<RunResult> alone;
  for (uint64_t seed = 10; seed < 14; ++seed) alone.push_back(SimRun::Play(RunOf("reactive", false, seed)));
  std::vector<RunResult> together(4);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < 4; ++i) {
    threads.emplace_back([&, i] { together[i] = SimRun::Play(RunOf("reactive", false, 10 + i)); });
  }
  for (std::thread& t : threads) t.join();
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(together[i].survival, alone[i].survival) << "seed " << 10 + i;
    EXPECT_EQ(together[i].frames, alone[i].frames);
    EXPECT_EQ(together[i].shotLeft, alone[i].shotLeft);
    EXPECT_EQ(together[i].events.size(), alone[i].events.size());
  }
  EXPECT_NE(alone[0].survival, alone[1].survival);  // the seeds do make different runs
}

TEST(SimRun, StopsAtTheTimeLimit) {
  RunSetup s = RunOf("reactive", false, 1);
  s.maxSeconds = 5.0f;
  RunResult r = SimRun::Play(s);
  EXPECT_TRUE(r.timedOut);
  EXPECT_GT(r.survival, 5.0f);
  EXPECT_LT(r.survival, 5.1f);
}

TEST(SimRun, PhasesOfTheCycleKeepTheirBoundariesLow) {
  struct Case {
    float t;
    int phase;
  } cases[] = {{0.0f, 1}, {10.0f, 1}, {10.01f, 2}, {20.0f, 2}, {39.9f, 3}, {40.5f, 4}, {60.5f, 5}, {99.0f, 6},
               {100.0f, 6}, {100.5f, 1}, {250.0f, 4}};
  for (const Case& c : cases) EXPECT_EQ(SimRun::PhaseAt(c.t), c.phase) << c.t;
}

}  // namespace
