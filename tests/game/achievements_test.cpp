/*
 * Drives the achievement and leaderboard reports of a headless game and reads back what the fake
 * services recorded. Score, first-run count and brain power are static members of TestManager, so
 * they outlive a scene, while the earned flags sit on the manager of the open scene. A report is
 * recorded at the moment of the call, but tests step a few frames for its answer before they look
 * at flags, reward or preferences.
 */
#include <cmath>

#include "frontend/saved_keys.h"
#include "results/game_services_ids.h"
#include "results/leaderboard_manager.h"
#include "tests/game/game_fixture.h"

namespace gametest {
namespace {

using game::TestManager;

class Achievements : public GameTest {
 protected:
  // Gives the ids in call order, with refused and unanswered reports among them, since it reads
  // the calls made and not their results.
  static std::vector<std::string> Reported(engine::HeadlessGame& play) {
    std::vector<std::string> ids;
    for (const auto& call : play.backend.fakeServices().CallsOf("progress")) {
      EXPECT_EQ(call.percent, 100.0);
      ids.push_back(call.id);
    }
    return ids;
  }
  static std::vector<std::string> Ids(std::initializer_list<int> numbers) {
    std::vector<std::string> ids;
    for (int n : numbers) ids.push_back(game::AchievementId(n));
    return ids;
  }
  static void SetEarned(TestManager& tm, unsigned mask) {
    // Bit i belongs to achievement i + 1, so 0b00110 marks 2 and 3 as earned. Call it after the
    // first frame: a manager takes its flags from the stored marks when its scene starts.
    int* flags[] = {&tm.achEarned1, &tm.achEarned2, &tm.achEarned3, &tm.achEarned4, &tm.achEarned5};
    for (unsigned i = 0; i < 5; ++i) *flags[i] = (mask >> i) & 1u ? 1 : 0;
  }
};

struct PickCase {
  int adcount;
  float ti;
  unsigned earned;  // bit n-1 = achievement n already earned
  int reported;     // 0 = none
};

TEST_F(Achievements, AtMostOneIsPickedPerResultFirstRunBeforeScores) {
  // Rows worth following: count 2 with 75 picks 1 although the score would do for 2; 150 with
  // nothing earned picks 2, and picks 3 only once 2 is earned; 399.9 with 2 to 4 earned falls just
  // short of 5; 49.99 falls short of 2.
  const PickCase cases[] = {
      {2, 75.0f, 0b00000, 1},  {1, 75.0f, 0b00000, 2},  {3, 75.0f, 0b00000, 2},  {1, 49.99f, 0b00000, 0},
      {3, 50.0f, 0b00000, 2},  {2, 75.0f, 0b00001, 2},  {2, 10.0f, 0b00001, 0},  {1, 150.0f, 0b00000, 2},
      {1, 150.0f, 0b00010, 3}, {3, 250.0f, 0b00110, 4}, {1, 450.0f, 0b01111, 5}, {1, 450.0f, 0b11111, 0},
      {1, 399.9f, 0b01110, 0},
  };
  for (const PickCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "adcount " << c.adcount << " ti " << c.ti << " earned " << c.earned);
    // SetUp resets once for the whole test, so each row has to clear the static values the row
    // before left behind.
    game::ResetSharedState();
    auto play = OpenGameScene(/*aliens=*/false);
    TestManager& tm = Manager(*play);
    SetEarned(tm, c.earned);
    TestManager::adcount = c.adcount;
    TestManager::ti = c.ti;
    tm.CheckAchievements();
    if (c.reported == 0) {
      EXPECT_TRUE(Reported(*play).empty());
    } else {
      EXPECT_EQ(Reported(*play), Ids({c.reported}));
    }
  }
}

TEST_F(Achievements, ARefusedReportChangesNothing) {
  auto play = OpenGameScene(/*aliens=*/false);
  play->backend.fakeServices().succeed = false;
  TestManager& tm = Manager(*play);
  TestManager::adcount = 1;
  TestManager::ti = 60.0f;
  tm.CheckAchievements();
  // Gives the refusal time to come back. With no answer pending, the unchanged values below are
  // the result of the refusal and not of looking too early.
  play->Step(3);
  EXPECT_EQ(play->backend.fakeServices().pendingCompletions(), 0u);
  EXPECT_EQ(TestManager::brainpower, 0.0f);
  EXPECT_FALSE(play->backend.preferences().HasKey("brp2"));
  EXPECT_FALSE(play->backend.preferences().HasKey("ach02"));
  EXPECT_EQ(tm.achEarned2, 0);
  tm.CheckAchievements();  // still to be earned
  EXPECT_EQ(Reported(*play), Ids({2, 2}));
}

TEST_F(Achievements, TwoConfirmationsAddTwoHundredthsAndStoreTheMarks) {
  auto play = OpenGameScene(/*aliens=*/false);
  TestManager& tm = Manager(*play);
  TestManager::adcount = 2;
  TestManager::ti = 75.0f;
  tm.CheckAchievements();
  play->Step(2);
  EXPECT_EQ(tm.achEarned1, 1);
  tm.CheckAchievements();  // achievement 1 is earned now: the score counts
  play->Step(2);
  EXPECT_EQ(tm.achEarned2, 1);
  EXPECT_EQ(Reported(*play), Ids({1, 2}));
  EXPECT_EQ(TestManager::brainpower, 0.01f + 0.01f);
  auto& prefs = play->backend.preferences();
  EXPECT_EQ(prefs.GetFloat("brp2", -1.0f), TestManager::brainpower);
  EXPECT_EQ(prefs.GetInt("ach01", 0), 1);
  EXPECT_EQ(prefs.GetInt("ach02", 0), 1);
  tm.CheckAchievements();
  EXPECT_EQ(Reported(*play).size(), 2u);
}

TEST_F(Achievements, ConfirmationsAreNotCappedAtOne) {
  auto play = OpenGameScene(/*aliens=*/false);
  TestManager::brainpower = 1.0f;
  game::LeaderboardManager::ReportAchievement(*play->engine, 3);
  play->Step(2);
  EXPECT_EQ(TestManager::brainpower, 1.0f + 0.01f);
  // Numbers outside 1..5 report nothing.
  game::LeaderboardManager::ReportAchievement(*play->engine, 0);
  game::LeaderboardManager::ReportAchievement(*play->engine, 6);
  EXPECT_EQ(Reported(*play), Ids({3}));
}

TEST_F(Achievements, EachScoreAchievementUnlocksOnceAcrossSceneOpeningsInOrder) {
  auto play = MakeGame();
  struct Run {
    float score;
    int reported;  // 0 = none
  };
  // 400 comes third yet unlocks only 3, since a result gives one achievement and the lowest open
  // one goes first; 5 waits for another 400 after 200 has given 4. One game serves all the runs,
  // so each opening starts from the marks stored before it.
  const Run runs[] = {{50.0f, 2}, {50.0f, 0}, {400.0f, 3}, {100.0f, 0}, {200.0f, 4},
                      {400.0f, 5}, {400.0f, 0}, {60.0f, 0}};
  std::vector<std::string> expected;
  for (const Run& r : runs) {
    SCOPED_TRACE(r.score);
    ASSERT_TRUE(play->Load("testmode"));
    play->Step(1);
    TestManager::ti = r.score;
    Manager(*play).GoverMode();  // straight to the result; the first-run count stays at 3
    play->Step(3);               // the panel opens and the report is confirmed
    if (r.reported != 0) expected.push_back(game::AchievementId(r.reported));
    EXPECT_EQ(Reported(*play), expected);
  }
  EXPECT_NEAR(TestManager::brainpower, 0.04f, 1e-6f);
}

TEST_F(Achievements, TwoResultsInOneOpeningReportOnce) {
  auto play = OpenGameScene(/*aliens=*/false);
  for (int result = 0; result < 2; ++result) {
    TestManager::ti = 60.0f;
    Manager(*play).GoverMode();
    play->Step(3);
  }
  EXPECT_EQ(Reported(*play), Ids({2}));
}

TEST_F(Achievements, AConfirmationAfterTheSceneIsGoneStillStoresTheReward) {
  auto play = OpenGameScene(/*aliens=*/false);
  // Holds the answer back so that it is still outstanding when the next scene replaces the manager
  // that asked. The reward must reach the static total and the preferences without that manager,
  // and a later one reads the mark there.
  play->backend.fakeServices().delayPolls = 3;
  TestManager::ti = 60.0f;
  TestManager::adcount = 1;
  Manager(*play).CheckAchievements();
  ASSERT_TRUE(play->Load("quillmoth"));
  play->Step(4);
  EXPECT_EQ(play->backend.preferences().GetInt("ach02", 0), 1);
  EXPECT_EQ(TestManager::brainpower, 0.01f);
  ASSERT_TRUE(play->Load("testmode"));
  play->Step(1);
  EXPECT_EQ(Manager(*play).achEarned2, 1);
}

struct ScoreCase {
  float ti;
  int64_t posted;
};

TEST_F(Achievements, ABestIsPostedAsTheSinglePrecisionProductWithAMillion) {
  // The middle row tells single from double precision: near 123 million neighbouring floats are 8
  // apart, so the product lands on 123456704, while a double product of the same 123.4567f would
  // be about 123456703.2.
  const ScoreCase cases[] = {{62.5f, 62500000}, {123.4567f, 123456704}, {0.5f, 500000}};
  auto play = OpenGameScene(/*aliens=*/false);
  for (const ScoreCase& c : cases) {
    TestManager::ti = c.ti;
    Manager(*play).ReportBestScore();
    const auto scores = play->backend.fakeServices().CallsOf("score");
    ASSERT_FALSE(scores.empty());
    EXPECT_EQ(scores.back().score, c.posted) << c.ti;
    EXPECT_EQ(scores.back().id, game::LeaderboardId());
  }
}

TEST_F(Achievements, IdsAreDistinctBuildSettings) {
  EXPECT_FALSE(game::LeaderboardId().empty());
  std::vector<std::string> ids = Ids({1, 2, 3, 4, 5});
  for (size_t i = 0; i < ids.size(); ++i) {
    EXPECT_FALSE(ids[i].empty());
    for (size_t j = 0; j < i; ++j) EXPECT_NE(ids[i], ids[j]);
  }
  EXPECT_TRUE(game::AchievementId(0).empty());
  EXPECT_TRUE(game::AchievementId(6).empty());
}

TEST_F(Achievements, TheFacadeSignsInWhenCreatedAndBeforeEachScreen) {
  auto play = OpenGameScene(/*aliens=*/false);
  auto kinds = [&] {
    std::vector<std::string> k;
    for (const auto& c : play->backend.fakeServices().calls()) k.push_back(c.kind);
    return k;
  };
  EXPECT_EQ(kinds(), (std::vector<std::string>{"activate", "authenticate"}));
  auto& facade = *play->Get("services").GetBehaviour<game::LeaderboardManager>();
  facade.classInfo().FindOperation("ShowAchievement")->call(facade, 0);
  facade.classInfo().FindOperation("ShowLeaderboard")->call(facade, 0);
  // The list is the whole history, so the two calls from opening the scene come first; each screen
  // then adds a sign-in followed by its own call.
  EXPECT_EQ(kinds(), (std::vector<std::string>{"activate", "authenticate", "authenticate", "showAchievements",
                                               "authenticate", "showLeaderboard"}));
}

}  // namespace
}  // namespace gametest
