// The field of the real game scene over time: what the shockwave sweeps, what goes back
// to the pool, and how the brain halves recover from a shock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "aliens/object_pooler.h"
#include "engine/headless/headless_game.h"
#include "game/game_register.h"
#include "main/shared_state.h"
#include "main/test_manager.h"

namespace {

using engine::GameObject;
using game::TestManager;

class RealSceneField : public ::testing::Test {
 protected:
  void SetUp() override {
    game::ResetSharedState();
    play.backend.SetFrameTime(1.0f / 30.0f);
    ASSERT_TRUE(play.Load("testmode")) << play.engine->error();
    ASSERT_TRUE(play.Step(1));
  }
  void StartGameMode() {
    play.Get("manager").GetBehaviour<TestManager>()->GameMode();
    for (int i = 0; i < 200 && TestManager::state == 1; ++i) ASSERT_TRUE(play.Step(1));
    ASSERT_EQ(TestManager::state, 2);
  }
  std::vector<GameObject*> LiveAliens() { return play.engine->scene()->FindActiveWithTag("alien"); }
  size_t PooledAliens() {
    const auto& pooled = game::ObjectPooler::SharedInstance->pooledObjects;
    return static_cast<size_t>(std::count_if(pooled.begin(), pooled.end(), [](const GameObject* o) { return o->tag() == "alien"; }));
  }
  // Plays on with the shield never wearing down.
  void PlayHeld(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 30.0f); ++i) {
      TestManager::senergy = 10;
      ASSERT_TRUE(play.Step(1)) << play.engine->error();
    }
  }
  engine::HeadlessGame play{game::RegisterGameClasses, engine::HeadlessGame::DefaultAssetRoots(), 5};
};

TEST_F(RealSceneField, TheShockwaveSweepsTheWholeFieldOfALatePhaseBeforeAnyPanelShows) {
  StartGameMode();
  // Into the dense phase of the sixth cycle, where the spawn bands are widest.
  TestManager::ti = 565.0f;
  PlayHeld(8.0f);
  ASSERT_EQ(play.Get("manager").GetBehaviour<TestManager>()->waves.spreadBonus, 5.0f);
  float farthest = 0.0f;
  for (GameObject* a : LiveAliens()) farthest = std::max(farthest, a->WorldPosition().xy().Length());
  ASSERT_GT(LiveAliens().size(), 30u);
  ASSERT_GT(farthest, 13.0f) << "no alien far out in the spawn band";

  TestManager::senergy = 0;
  // From the shockwave's end through both result states, no alien is left to drift.
  for (int i = 0; i < 30 * 10 && !(TestManager::state == 10 && play.Get("recordB").activeSelf()); ++i) {
    ASSERT_TRUE(play.Step(1));
    if (TestManager::state != 0) {
      ASSERT_TRUE(LiveAliens().empty()) << LiveAliens().size() << " aliens left in state " << TestManager::state;
    }
  }
  ASSERT_TRUE(play.Get("recordB").activeSelf());
  EXPECT_TRUE(LiveAliens().empty());
}

TEST_F(RealSceneField, TenThousandSecondsOfPlayKeepTheLiveAliensAndThePoolBounded) {
  StartGameMode();
  // Per 100-second cycle: the most aliens alive at once, and the pool's size at its end.
  std::vector<size_t> peak;
  std::vector<size_t> poolAt;
  size_t cyclePeak = 0;
  float cycleEnd = 100.0f;
  while (TestManager::ti < 10000.0f) {
    TestManager::senergy = 10;
    ASSERT_TRUE(play.Step(1)) << play.engine->error();
    cyclePeak = std::max(cyclePeak, LiveAliens().size());
    if (TestManager::ti > cycleEnd) {
      peak.push_back(cyclePeak);
      poolAt.push_back(PooledAliens());
      cyclePeak = 0;
      cycleEnd += 100.0f;
      // Nothing lingers beyond the spawn bands (about 16 units out).
      for (GameObject* a : LiveAliens()) {
        ASSERT_LT(a->WorldPosition().xy().Length(), 20.0f) << "a stray still flying in cycle " << peak.size();
      }
    }
  }
  ASSERT_GE(peak.size(), 99u);
  // The spawn bands stop widening after five cycles and the aliens only get faster, so
  // the busiest phase of the early cycles is the most the field ever holds.
  const size_t busiest = *std::max_element(peak.begin(), peak.begin() + 10);
  EXPECT_LE(*std::max_element(peak.begin() + 10, peak.end()), busiest);
  EXPECT_EQ(poolAt.back(), poolAt[9]) << "the pool kept growing";
  EXPECT_LE(poolAt.back(), std::max<size_t>(busiest, 40));
}

struct ShockCase {
  const char* name;
  int* request;
  const char* half;
};

class BrainShockPulse : public RealSceneField, public ::testing::WithParamInterface<ShockCase> {};

TEST_P(BrainShockPulse, EveryShockFlashesAndTheHalfReturnsToItsColour) {
  const ShockCase& c = GetParam();
  StartGameMode();
  GameObject& half = play.Get(c.half);
  TestManager& tm = *play.Get("manager").GetBehaviour<TestManager>();
  // Only the shocks asked for here: no alien gets as far as the shield.
  auto stepClear = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      tm.DestroyAlien();
      ASSERT_TRUE(play.Step(1));
    }
  };
  const engine::Color normal = half.sprite->color;
  for (int shock = 0; shock < 3; ++shock) {
    SCOPED_TRACE(shock);
    *c.request = 1;
    stepClear(3);
    EXPECT_LT(half.sprite->color.g, 0.7f) << "no flash";
    EXPECT_LT(half.sprite->color.b, 0.7f);
    stepClear(18);
    EXPECT_EQ(half.sprite->color.r, normal.r);
    EXPECT_EQ(half.sprite->color.g, normal.g);
    EXPECT_EQ(half.sprite->color.b, normal.b);
    EXPECT_EQ(half.sprite->color.a, normal.a);
  }
}

INSTANTIATE_TEST_SUITE_P(Halves, BrainShockPulse,
                         ::testing::Values(ShockCase{"Right", &TestManager::rB, "brainR"},
                                           ShockCase{"Left", &TestManager::lB, "brainL"}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
