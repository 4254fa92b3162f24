#include <algorithm>

#include "frontend/saved_keys.h"
#include "main/shared_state.h"
#include "results/brain_l_data.h"
#include "results/brain_r_data.h"
#include "tests/game/game_fixture.h"

namespace gametest {
namespace {

using game::TestManager;

// Runs frames until `done` or the frame budget is spent, noting every state code seen.
template <class Done>
void RunUntil(engine::HeadlessGame& play, std::vector<int>& states, Done done, int budget = 20000) {
  for (int i = 0; i < budget && !done(); ++i) {
    play.Step(1);
    if (states.empty() || states.back() != TestManager::state) states.push_back(TestManager::state);
  }
}

class WholeRun : public GameTest {};

TEST_F(WholeRun, GameModeRunWithoutTouchesEndsOnTheTenthShieldHitAndSetsTheFirstBest) {
  auto play = OpenGameScene();
  auto& prefs = play->backend.preferences();
  ASSERT_FALSE(prefs.HasKey("tops2"));
  std::vector<int> states{TestManager::state};
  Manager(*play).GameMode();
  states.push_back(TestManager::state);

  // Play until the shield is gone; aliens really fly into it.
  RunUntil(*play, states, [&] { return TestManager::state != 1 && TestManager::state != 2; });
  ASSERT_EQ(TestManager::state, 0);
  EXPECT_EQ(TestManager::senergy, 0);
  EXPECT_EQ(CountNamed(*play, "ex1.wav"), 10);
  EXPECT_TRUE(play->Get("shockwave").activeSelf());
  EXPECT_FALSE(play->Get("shield").activeSelf());
  EXPECT_FALSE(play->Get("turretL").activeSelf());
  const float runTime = TestManager::ti;
  EXPECT_GT(runTime, 3.0f);

  // The shockwave's clip, then the new-best panel's clip, carry the state on.
  RunUntil(*play, states, [&] { return play->Get("recordB").activeSelf() && TestManager::state == 10; });
  EXPECT_EQ(states, (std::vector<int>{0, 1, 2, 0, 7, 9, 8, 10, 6, 10}));
  EXPECT_FALSE(play->Get("shockwave").activeSelf());
  EXPECT_TRUE(play->Get("HscorePanel").activeSelf());
  EXPECT_FALSE(play->Get("ScorePanel").activeSelf());
  EXPECT_EQ(TestManager::ti, runTime);  // the clock stopped with the run
  EXPECT_EQ(prefs.GetFloat("tops2", -1.0f), runTime);
  EXPECT_EQ(play->backend.recordedPlatform().logLines, (std::vector<std::string>{"adcount = 2"}));
  ASSERT_EQ(play->backend.fakeServices().CallsOf("score").size(), 1u);
  EXPECT_EQ(play->backend.fakeServices().CallsOf("score")[0].score, static_cast<int64_t>(runTime * 1000000.0f));

  // Shield hits, then the shockwave, its sweep of the aliens still flying, the fanfare.
  const auto& played = play->backend.recordedAudio().played;
  std::vector<std::string> names = play->backend.recordedAudio().Names();
  ASSERT_GE(names.size(), 12u);
  EXPECT_TRUE(std::all_of(names.begin(), names.begin() + 10, [](const std::string& n) { return n == "ex1.wav"; }));
  EXPECT_EQ(names[10], "sw.wav");
  EXPECT_TRUE(std::all_of(names.begin() + 11, names.end() - 1, [](const std::string& n) { return n == "ex2.wav"; }));
  EXPECT_GE(names.size() - 12, 1u) << "the shockwave swept no alien";
  EXPECT_EQ(names.back(), "hscore.wav");
  EXPECT_EQ(played.back().volume, 1.5f);
  EXPECT_TRUE(play->engine->scene()->FindActiveWithTag("alien").empty());

  // The next opening of the scene starts from the stored best.
  ASSERT_TRUE(play->Load("testmode")) << play->engine->error();
  play->Step(1);
  EXPECT_EQ(TestManager::topscore, runTime);
  EXPECT_EQ(TestManager::state, 0);
  EXPECT_EQ(TestManager::senergy, 10);
  EXPECT_EQ(TestManager::adcount, 3);
}

// Aliens sent one at a time from the given sides into the shield, each hit in its own frame.
struct BrainTestCase {
  const char* name;
  int leftHits;   // struck left of the centre line: right-brain shocks
  int rightHits;  // struck right of it: left-brain shocks
  int lBrainFd;
  int rBrainFd;
};

class BrainTest : public GameTest, public ::testing::WithParamInterface<BrainTestCase> {};

TEST_P(BrainTest, TheShareOfShocksOnEachHalfGivesThePercentages) {
  const BrainTestCase& c = GetParam();
  auto play = OpenGameScene(/*aliens=*/false);
  std::vector<int> states{TestManager::state};
  Manager(*play).TestMode();
  states.push_back(TestManager::state);
  RunUntil(*play, states, [] { return TestManager::state == 3; }, 400);
  ASSERT_EQ(TestManager::state, 3);
  // Interleave the sides while both have hits left.
  std::vector<bool> fromLeft;
  for (int l = c.leftHits, r = c.rightHits; l + r > 0;) {
    if (l > 0) { fromLeft.push_back(true); --l; }
    if (r > 0) { fromLeft.push_back(false); --r; }
  }
  for (bool left : fromLeft) {
    const int before = TestManager::senergy;
    LaunchAlien(*play, {left ? -3.0f : 3.0f, 0.5f, 0.0f}, {left ? 4.0f : -4.0f, 0.0f});
    RunUntil(*play, states, [&] { return TestManager::senergy < before; }, 200);
    ASSERT_EQ(TestManager::senergy, before - 1);
    play->Step(2);  // the shock is shown before the next alien comes
    if (states.back() != TestManager::state) states.push_back(TestManager::state);
  }
  EXPECT_EQ(TestManager::lBrainFd, c.lBrainFd);
  EXPECT_EQ(TestManager::rBrainFd, c.rBrainFd);
  const float leftScale = 1.0f - 0.09f * static_cast<float>(c.rightHits);
  const float rightScale = 1.0f - 0.09f * static_cast<float>(c.leftHits);
  EXPECT_NEAR(play->Get("brainL").transform().scale.x, leftScale, 1e-5f);
  EXPECT_NEAR(play->Get("brainR").transform().scale.x, rightScale, 1e-5f);

  // Shockwave, wait text, test panel; nothing stored, nothing reported.
  RunUntil(*play, states, [&] { return TestManager::state == 10; });
  EXPECT_EQ(states, (std::vector<int>{0, 1, 3, 0, 7, 5, 10}));
  EXPECT_TRUE(play->Get("panelTest").activeSelf());
  EXPECT_TRUE(play->Get("brains").activeSelf());
  EXPECT_FALSE(play->Get("TextAdsWait").activeSelf());
  EXPECT_EQ(game::brainLData::laa, 1);
  EXPECT_EQ(game::brainRData::raa, 1);
  EXPECT_FALSE(play->backend.preferences().HasKey("tops2"));
  EXPECT_FALSE(play->backend.preferences().HasKey("brp2"));
  EXPECT_TRUE(play->backend.fakeServices().CallsOf("score").empty());
  EXPECT_TRUE(play->backend.fakeServices().CallsOf("progress").empty());
}

INSTANTIATE_TEST_SUITE_P(Sides, BrainTest,
                         ::testing::Values(BrainTestCase{"OnlyLeftOfCentre", 10, 0, 100, 0},
                                           BrainTestCase{"OnlyRightOfCentre", 0, 10, 0, 100},
                                           BrainTestCase{"Mixed", 3, 7, 30, 70}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace gametest
