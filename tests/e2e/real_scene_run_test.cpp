// Whole runs on the real game scene, headless: the scene's own buttons, clips and
// physics carry each run to its result.
#include <gtest/gtest.h>

#include "engine/headless/headless_game.h"
#include "game/game_register.h"
#include "main/shared_state.h"
#include "main/test_manager.h"

namespace {

using game::TestManager;

class RealSceneRun : public ::testing::Test {
 protected:
  void SetUp() override {
    game::ResetSharedState();
    play.backend.SetFrameTime(1.0f / 30.0f);
  }
  void Tap(engine::Vec2 world) {
    play.TouchWorld(7, world);
    ASSERT_TRUE(play.Step(1)) << play.engine->error();
    play.backend.TouchUp(7);
    ASSERT_TRUE(play.Step(1)) << play.engine->error();
  }
  void TapObject(const std::string& name) { Tap(play.Get(name).WorldPosition().xy()); }
  // Runs until the state machine settles on `state` with `shown` showing, at most `seconds`.
  void RunUntil(int state, const std::string& shown, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 30.0f); ++i) {
      if (TestManager::state == state && play.Get(shown).activeInHierarchy()) return;
      ASSERT_TRUE(play.Step(1)) << play.engine->error();
    }
    FAIL() << "state " << TestManager::state << " after " << seconds << " s, waiting for " << state << " and " << shown;
  }
  engine::HeadlessGame play{game::RegisterGameClasses, engine::HeadlessGame::DefaultAssetRoots(), 3};
};

TEST_F(RealSceneRun, AnUndefendedGameRunEndsInANewBestThenTheRecordButtons) {
  ASSERT_TRUE(play.Load("testmode")) << play.engine->error();
  ASSERT_TRUE(play.Step(1));
  TapObject("gameButton");
  EXPECT_FALSE(play.Get("menu").activeSelf());
  RunUntil(10, "recordB", 240.0f);
  EXPECT_TRUE(play.Get("HscorePanel").activeSelf());
  EXPECT_FALSE(play.Get("ScorePanel").activeSelf());
  EXPECT_EQ(TestManager::senergy <= 0, true);
  EXPECT_GT(TestManager::ti, 3.0f);
  EXPECT_EQ(play.engine->preferences().GetFloat("tops2", 0.0f), TestManager::ti);
  // Ten shield hits, the shockwave, then the new-best sound at 1.5.
  auto names = play.backend.recordedAudio().Names();
  EXPECT_EQ(std::count(names.begin(), names.end(), "explosion1.wav"), 10 - TestManager::senergy);
  ASSERT_FALSE(play.backend.recordedAudio().played.empty());
  EXPECT_EQ(play.backend.recordedAudio().played.back().volume, 1.5f);
  EXPECT_EQ(names.back(), "score_high.wav");
}

TEST_F(RealSceneRun, ADefendedRunLastsLongerAndABrainTestEndsOnItsPanel) {
  ASSERT_TRUE(play.Load("testmode")) << play.engine->error();
  ASSERT_TRUE(play.Step(1));
  TapObject("testButton");
  EXPECT_EQ(TestManager::testmode, 1);
  // Both halves held: the turrets shoot at whatever comes.
  play.TouchWorld(0, {-2.0f, 0.5f});
  play.TouchWorld(1, {2.0f, 0.5f});
  RunUntil(10, "panelTest", 600.0f);
  EXPECT_TRUE(play.Get("brains").activeSelf());
  EXPECT_EQ(TestManager::lBrainFd + TestManager::rBrainFd, 100);
  EXPECT_EQ(TestManager::lBrainFd % 10, 0);
  auto names = play.backend.recordedAudio().Names();
  EXPECT_GT(std::count(names.begin(), names.end(), "laser.wav"), 20);
  EXPECT_GT(std::count(names.begin(), names.end(), "explosion2.wav"), 3);  // shot down
  // Nothing is stored by a brain test.
  EXPECT_FALSE(play.engine->preferences().HasKey("tops2"));
}

}  // namespace
