/*
 * Drives the game's controller through its numbered states and checks what each change leaves
 * behind. A test sets the shared static values, calls an operation or GoState, steps whole frames,
 * then reads the statics, the scene objects, the stored preferences and the calls the backend
 * recorded. The statics outlive a game object, so order matters: values meant as leftovers of an
 * earlier run are set before the scene loads, and values meant for the running game after its
 * start step, which overwrites many of them.
 */
#include <cmath>
#include <limits>

#include "frontend/saved_keys.h"
#include "main/shared_state.h"
#include "results/brain_l_data.h"
#include "results/brain_r_data.h"
#include "tests/game/game_fixture.h"

namespace gametest {
namespace {

using game::TestManager;

// Direction for std::nextafter, which then yields the smallest float above a limit and so tells
// "greater than" from "at least".
constexpr float kInf = std::numeric_limits<float>::infinity();

class StateMachine : public GameTest {};

struct GrantCase {
  float brainpower, topscore, ti;
  bool grants;
};

TEST_F(StateMachine, BrainPowerIsGrantedOnlyPastThirtySecondsAndNinetyPercentOfTheBestAndBelowOne) {
  // A grant needs all three conditions, each strict. With a best of 100 the time must pass 90;
  // with a best of 30, ninety percent is only 27, so the 30 second limit decides and 31 is enough.
  // Power 0.99 may still rise by one step, while 1.0 and above is refused however long the run.
  const GrantCase cases[] = {
      {0.0f, 0.0f, 30.0f, false},
      {0.0f, 0.0f, std::nextafter(30.0f, kInf), true},
      {0.0f, 100.0f, 90.0f, false},  // 100 * 0.9 in single precision is exactly 90
      {0.0f, 100.0f, std::nextafter(90.0f, kInf), true},
      {0.0f, 30.0f, 31.0f, true},
      {0.99f, 0.0f, 40.0f, true},
      {1.0f, 0.0f, 40.0f, false},
      {1.005f, 0.0f, 400.0f, false},
  };
  for (const GrantCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "power " << c.brainpower << " best " << c.topscore << " time " << c.ti);
    // Without this, the power, best and time of the previous case would carry over in the statics.
    game::ResetSharedState();
    auto play = OpenGameScene(/*aliens=*/false);
    // Set after the scene is open, because its start step loads power and best from the
    // preferences and zeroes the time.
    TestManager::brainpower = c.brainpower;
    TestManager::topscore = c.topscore;
    TestManager::ti = c.ti;
    Manager(*play).GrantBrainPower();
    auto& prefs = play->backend.preferences();
    EXPECT_EQ(play->Get("brpowerText1").activeSelf(), c.grants);
    EXPECT_EQ(play->Get("brpowerText2").activeSelf(), c.grants);
    if (c.grants) {
      EXPECT_EQ(TestManager::brainpower, c.brainpower + 0.01f);
      // The default of -1 can't be a granted value, so a key that was not written fails the
      // comparison.
      EXPECT_EQ(prefs.GetFloat("brp2", -1.0f), TestManager::brainpower);
    } else {
      EXPECT_EQ(TestManager::brainpower, c.brainpower);
      EXPECT_FALSE(prefs.HasKey("brp2"));
    }
  }
}

TEST_F(StateMachine, ResultDecisionCountsRunEndsDownToOneAndLogsOnlyChanges) {
  auto play = OpenGameScene(/*aliens=*/false);
  EXPECT_EQ(TestManager::adcount, 3);
  TestManager& tm = Manager(*play);
  // From 3 the count goes to 2, then 1, and the third run end leaves it at 1. Three run ends
  // therefore give two log lines.
  for (int run = 0; run < 3; ++run) {
    tm.GoState(9);
    play->Step(1);
  }
  EXPECT_EQ(TestManager::adcount, 1);
  EXPECT_EQ(play->backend.recordedPlatform().logLines, (std::vector<std::string>{"adcount = 2", "adcount = 1"}));
  // GoverMode decides the same way but counts nothing.
  TestManager::adcount = 3;
  tm.GoverMode();
  EXPECT_EQ(TestManager::adcount, 3);
  EXPECT_EQ(play->backend.recordedPlatform().logLines.size(), 2u);
}

struct ResultCase {
  const char* name;
  float ti, topscore;
  // The state that the frame after GoState(9) must settle on; the frame after that moves on to 10.
  int decided;  // 8 new best, 4 ordinary
};

class Results : public GameTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(Results, OnlyATimeAboveTheBestIsANewBest) {
  const ResultCase& c = GetParam();
  auto play = MakeGame();
  // Stored before the load, since the start step reads the best from the preferences.
  game::Store(play->backend.preferences(), game::SavedKeys::tops2, c.topscore);
  ASSERT_TRUE(play->Load("testmode"));
  play->Step(1);
  EXPECT_EQ(TestManager::topscore, c.topscore);
  TestManager::ti = c.ti;
  TestManager::adcount = 1;  // nothing to earn for a first run
  Manager(*play).GoState(9);
  play->Step(1);
  EXPECT_EQ(TestManager::state, c.decided);
  play->Step(1);
  EXPECT_EQ(TestManager::state, 10);
  const bool best = c.decided == 8;
  EXPECT_EQ(play->Get("HscorePanel").activeSelf(), best);
  EXPECT_EQ(play->Get("ScorePanel").activeSelf(), !best);
  // An equal time is not a new best: 42 against 42 leaves the stored value alone and sends no
  // score to the services.
  EXPECT_EQ(play->backend.preferences().GetFloat("tops2", -1.0f), best ? c.ti : c.topscore);
  EXPECT_EQ(play->backend.fakeServices().CallsOf("score").size(), best ? 1u : 0u);
  ASSERT_FALSE(play->backend.recordedAudio().played.empty());
  EXPECT_EQ(play->backend.recordedAudio().Names().back(), best ? "hscore.wav" : "lscore.wav");
  EXPECT_EQ(play->backend.recordedAudio().played.back().volume, best ? 1.5f : 1.0f);
  // The panel picture's clip ends: the record button shows.
  play->Step(40);
  EXPECT_TRUE(play->Get("recordB").activeSelf());
  EXPECT_EQ(TestManager::state, 10);
  // A new best does not raise the best of this opening of the scene.
  EXPECT_EQ(TestManager::topscore, c.topscore);
}

INSTANTIATE_TEST_SUITE_P(Times, Results,
                         ::testing::Values(ResultCase{"Above", 42.5f, 42.0f, 8}, ResultCase{"Equal", 42.0f, 42.0f, 4},
                                           ResultCase{"Below", 12.0f, 42.0f, 4}, ResultCase{"FirstEver", 0.5f, 0.0f, 8}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(StateMachine, TheCountdownRunsThreeSecondsClearsShockRequestsAndStartsOver) {
  for (bool brainTest : {false, true}) {
    SCOPED_TRACE(brainTest ? "brain test" : "game mode");
    game::ResetSharedState();
    auto play = OpenGameScene(/*aliens=*/false);
    // 1/64 is exact in binary, so the countdown sums without rounding: 191 frames are 2.984375 s,
    // still counting, and 192 are exactly 3 s.
    play->backend.SetFrameTime(1.0f / 64.0f);
    TestManager& tm = Manager(*play);
    if (brainTest) {
      tm.TestMode();
    } else {
      tm.GameMode();
    }
    EXPECT_EQ(TestManager::testmode, brainTest ? 1 : 0);
    EXPECT_EQ(play->Get("toptext").activeSelf(), !brainTest);
    play->Step(191);
    EXPECT_EQ(TestManager::state, 1);
    EXPECT_TRUE(play->Get("countText").activeSelf());
    // Requests made while the countdown is still running must not survive into play, so they are
    // set one frame before its end.
    TestManager::rB = 1;
    TestManager::lB = 1;
    tm.lBrainSum = 5.0f;
    play->Step(1);  // 192 frames: exactly 3 s
    EXPECT_EQ(TestManager::state, brainTest ? 3 : 2);
    // The counter is already reloaded for the next countdown, not left at zero.
    EXPECT_EQ(TestManager::count, 3.0f);
    EXPECT_EQ(TestManager::rB, 0);
    EXPECT_EQ(TestManager::lB, 0);
    EXPECT_EQ(tm.lBrainSum, 0.0f);
    EXPECT_FALSE(play->Get("countText").activeSelf());
    EXPECT_EQ(play->Get("clear").activeSelf(), !brainTest);
    // The frame that ends the countdown adds nothing to the run time; the next frame is the first
    // to count.
    EXPECT_EQ(TestManager::ti, 0.0f);
    play->Step(1);
    EXPECT_EQ(TestManager::ti, 1.0f / 64.0f);
  }
}

TEST_F(StateMachine, GameModeStartsCountForTheHintAndNeitherModeResetsTheRun) {
  auto play = OpenGameScene(/*aliens=*/false);
  TestManager& tm = Manager(*play);
  TestManager::senergy = 4;
  TestManager::ti = 12.0f;
  tm.GameMode();
  tm.GameMode();
  tm.TestMode();
  // The two GameMode calls count; the TestMode call does not.
  EXPECT_EQ(TestManager::textcount2text, 2);
  EXPECT_EQ(TestManager::senergy, 4);
  EXPECT_EQ(TestManager::ti, 12.0f);
  EXPECT_EQ(TestManager::state, 1);
}

TEST_F(StateMachine, TheBackgroundFollowsTheTiltInEveryStateClampedToOnePointTwo) {
  auto play = OpenGameScene(/*aliens=*/false);
  // Sampled in idle, on the result screen's state and in one more, as the tilt must work whatever
  // the state.
  for (int code : {0, 10, 6}) {
    TestManager::state = code;
    play->backend.SetAcceleration({1.0f, -4.0f, 0.3f});
    play->Step(1);
    // The x tilt of 1 becomes -0.5. The same factor would take -4 to 2.0 in y, so 1.2 shows the
    // clamp. The depth stays at 2 and ignores the third component.
    EXPECT_EQ(play->Get("bg").transform().position, (engine::Vec3{-0.5f, 1.2f, 2.0f})) << code;
  }
}

TEST_F(StateMachine, SceneStartResetsTheRunAndKeepsTheModeAndTheLastTest) {
  // Leftovers of an earlier run, put in place before the game exists; the start step must clear
  // the run's values but leave testmode and both brain results.
  TestManager::senergy = 3;
  TestManager::state = 5;
  TestManager::sh = 1;
  TestManager::ti = 50.0f;
  TestManager::count = 1.0f;
  TestManager::testmode = 1;
  TestManager::lBrainFd = 30;
  TestManager::rBrainFd = 70;
  auto play = MakeGame();
  game::Store(play->backend.preferences(), game::SavedKeys::brp2, 0.05f);
  game::Store(play->backend.preferences(), game::SavedKeys::tops2, 42.5f);
  ASSERT_TRUE(play->Load("testmode"));
  EXPECT_EQ(TestManager::adcount, 3);  // at creation
  play->Step(1);
  EXPECT_EQ(TestManager::senergy, 10);
  EXPECT_EQ(TestManager::state, 0);
  EXPECT_EQ(TestManager::sh, 0);
  EXPECT_EQ(TestManager::ti, 0.0f);
  EXPECT_EQ(TestManager::count, 3.0f);
  EXPECT_EQ(TestManager::brainpower, 0.05f);
  EXPECT_EQ(TestManager::topscore, 42.5f);
  EXPECT_EQ(TestManager::testmode, 1);
  EXPECT_EQ(TestManager::lBrainFd, 30);
  EXPECT_EQ(TestManager::rBrainFd, 70);
  // The bar's width follows the restored shield energy of 10.
  EXPECT_EQ(play->Get("energybar").transform().scale.x, 10.0f);
  EXPECT_FALSE(play->Get("brains").activeSelf());
  EXPECT_TRUE(play->Get("shield").activeSelf());
}

TEST_F(StateMachine, AFreshInstallStartsFromZero) {
  auto play = OpenGameScene(/*aliens=*/false);
  EXPECT_EQ(TestManager::topscore, 0.0f);
  EXPECT_EQ(TestManager::brainpower, 0.0f);
  // Both flags stand at 1 before any brain test has filled a gauge.
  EXPECT_EQ(game::brainLData::laa, 1);
  EXPECT_EQ(game::brainRData::raa, 1);
}

TEST_F(StateMachine, TheLanguageIsReadWhenTheControllerIsCreated) {
  // Also when the game scene is the very first thing opened, before any frame.
  for (const char* lang : {"ko", "en", "ja"}) {
    SCOPED_TRACE(lang);
    auto play = MakeGame();
    // Must come before the load, because the language is read while the scene's objects are
    // created and no frame is stepped here.
    play->backend.SetLanguage(lang);
    ASSERT_TRUE(play->Load("testmode"));
    EXPECT_EQ(TestManager::ko, std::string(lang) == "ko" ? 1 : 0);
  }
}

TEST_F(StateMachine, RestartGoesBackToTheBootScene) {
  auto play = OpenGameScene(/*aliens=*/false);
  Manager(*play).ReStartApp();
  // The scene change is checked after a full frame, not straight after the call.
  play->Step(1);
  EXPECT_EQ(play->engine->scene()->name(), "quillmoth");
}

TEST_F(StateMachine, EveryOperationTheScenesCallIsBoundByName) {
  struct Bound {
    const char* cls;
    std::vector<const char*> ops;
  };
  // Scenes refer to classes and operations by these strings, so renaming one here or in a
  // registration breaks the link without a compile error.
  const Bound bound[] = {
      {"TestManager", {"GameMode", "TestMode", "GoverMode", "GoState", "ReStartApp", "DestroyLaser", "DestroyAlien",
                       "DestroyFX"}},
      {"tm_shockwave", {"End"}},
      {"LeaderboardManager", {"ShowAchievement", "ShowLeaderboard"}},
      {"SEmanager", {"PlayButtonSE", "PlayExplosion1SE", "PlayExplosion2SE", "PlayLaserSE", "PlayShockWaveSE",
                     "PlayScoreCountSE", "PlayScoreLowScoreSE", "PlayScoreHighScoreSE"}},
  };
  auto play = MakeGame();
  for (const Bound& b : bound) {
    const engine::ClassInfo* info = play->registry.Find(b.cls);
    ASSERT_NE(info, nullptr) << b.cls;
    for (const char* op : b.ops) {
      const engine::OperationInfo* found = info->FindOperation(op);
      ASSERT_NE(found, nullptr) << b.cls << "." << op;
      // GoState alone takes an integer.
      EXPECT_EQ(found->takesInt, std::string(op) == "GoState") << op;
    }
  }
  // These need only be registered, as no operation of theirs is looked up.
  for (const char* cls : {"laser", "ObjectPooler", "stress", "particle"}) EXPECT_NE(play->registry.Find(cls), nullptr) << cls;
  // GoState takes its code from the scene.
  auto scene = OpenGameScene(/*aliens=*/false);
  TestManager& tm = Manager(*scene);
  tm.classInfo().FindOperation("GoState")->call(tm, 6);
  // The state changes within the call itself; no frame is stepped in between.
  EXPECT_EQ(TestManager::state, 6);
}

}  // namespace
}  // namespace gametest
