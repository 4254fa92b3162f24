/*
 * Plays whole runs in the testrun scene and checks that the result panels agree with what happened
 * in them. The brain test runs feed the shield ten hand-placed aliens, wait for the result state
 * and compare gauges, pictures and sentence with the shares held in TestManager. The game mode run
 * starts from a stored best and follows the labels from the countdown to the record panel.
 * Progress is read from TestManager's static state, and the game moves only when a test steps it.
 */
#include <array>
#include <ostream>

#include "aliens/object_pooler.h"
#include "frontend/saved_keys.h"
#include "main/test_manager.h"
#include "results/brain_l_data.h"
#include "results/brain_r_data.h"
#include "results/brain_test.h"
#include "results/number_text.h"
#include "tests/results/results_fixture.h"

namespace resultstest {
namespace {

using game::TestManager;

// The game scene with its result panels filled in: gauges and verdict on the test panel,
// score labels on the two score panels and the countdown.
class ResultRun : public ResultsTest {
 protected:
  // Without aliens the pool's alien entries are set to zero and kept from growing, so that only
  // HitFrom's aliens strike the shield. This has to come before the first frame, while the pool's
  // settings can still take effect.
  std::unique_ptr<engine::HeadlessGame> OpenGameScene(bool aliens) {
    auto play = LoadScene("testrun");
    if (!aliens) {
      auto& pool = *play->Get("pool").GetBehaviour<game::ObjectPooler>();
      for (game::ObjectPoolItem& item : pool.itemsToPool) {
        if (item.objectToPool->tag() == "alien") {
          item.amountToPool = 0;
          item.shouldExpand = false;
        }
      }
    }
    play->Step(1);
    return play;
  }

  static TestManager& Manager(engine::HeadlessGame& play) {
    return *play.Get("manager").GetBehaviour<TestManager>();
  }

  template <class Done>
  static void RunUntil(engine::HeadlessGame& play, Done done, int budget = 20000) {
    for (int i = 0; i < budget && !done(); ++i) play.Step(1);
  }

  // One alien into the shield from the given side; returns once it has struck and its
  // shock has been shown.
  static void HitFrom(engine::HeadlessGame& play, bool left) {
    const int before = TestManager::senergy;
    engine::GameObject* alien = play.engine->scene()->Instantiate(play.Get("alienTpl"));
    alien->SetWorldPosition({left ? -3.0f : 3.0f, 0.5f, 0.0f});
    // Starts three units out and flies inward at four units a second, so it needs well under a
    // second; the 200 frames allowed below are over three seconds. It is made active only once its
    // place and speed are set.
    alien->body->velocity = {left ? 4.0f : -4.0f, 0.0f};
    alien->SetActive(true);
    RunUntil(play, [&] { return TestManager::senergy < before; }, 200);
    // Exactly one point of energy per call, or the hit counts in the test table would no longer
    // match the shares. A failed assertion leaves only this helper, not the test that called it.
    ASSERT_EQ(TestManager::senergy, before - 1);
    play.Step(2);
  }
};

struct TestCase {
  const char* name;
  int leftHits;   // struck left of the centre line
  int rightHits;  // struck right of it
  int verdict;
  const char* sentence;

  friend void PrintTo(const TestCase& c, std::ostream* os) { *os << c.name; }
};

class ResultRunOfTest : public ResultRun, public ::testing::WithParamInterface<TestCase> {};

TEST_P(ResultRunOfTest, TheGaugesAndTheVerdictAgreeWithTheTest) {
  const TestCase& c = GetParam();
  auto play = OpenGameScene(/*aliens=*/false);
  Manager(*play).TestMode();
  RunUntil(*play, [] { return TestManager::state == 3; }, 400);
  ASSERT_EQ(TestManager::state, 3);
  // The sides take turns while both have hits left, then the rest come from one side: 7 and 3 run
  // as three pairs followed by four from the left.
  for (int l = c.leftHits, r = c.rightHits; l + r > 0;) {
    if (l > 0) {
      HitFrom(*play, true);
      --l;
    }
    if (r > 0) {
      HitFrom(*play, false);
      --r;
    }
  }
  ASSERT_EQ(TestManager::lBrainFd + TestManager::rBrainFd, 100);
  // The gauges wait, hidden, until the test panel opens.
  RunUntil(*play, [] { return TestManager::state == 10; });
  ASSERT_TRUE(play->Get("brains").activeInHierarchy());
  // Five seconds at 60 frames a second, for the gauges to finish before their numbers are read.
  play->Step(300);

  const int left = std::stoi(TextOf(*play, "gaugeL"));
  const int right = std::stoi(TextOf(*play, "gaugeR"));
  // The gauges are crossed: the left one shows rBrainFd and the right one lBrainFd. Each hit is
  // worth ten points, so seven hits on the left give 70 on the right gauge and 30 on the left.
  EXPECT_EQ(left, TestManager::rBrainFd);
  EXPECT_EQ(right, TestManager::lBrainFd);
  EXPECT_EQ(left + right, 100);
  EXPECT_EQ(right, 10 * c.leftHits);
  for (const auto& [pic, target] : {std::pair{"gaugePicL", left}, std::pair{"gaugePicR", right}}) {
    // The width runs from 0.5 up by 0.005 for each point after the first: 70 gives 69 * 0.005 +
    // 0.5 = 0.845 and 100 gives 0.995. Zero has its own case, as the formula would give 0.495.
    const float expected = target == 0 ? 0.5f : static_cast<float>(target - 1) * 0.5f * 0.01f + 0.5f;
    EXPECT_FLOAT_EQ(play->Get(pic).transform().scale.x, expected) << pic;
  }
  // Two gauges fill, but the sound is played once for both.
  EXPECT_EQ(CountNamed(*play, "score.wav"), 1);

  EXPECT_EQ(game::brainTest::brainText, c.verdict);
  const std::array<const char*, 7> pictures{"Varesco", "Holbrecht", "Quendry", "Pelladon",
                                            "Sorvanti", "Drummelin", "man50"};
  // The pictures stand in verdict order, index 0 for verdict 1, and all but the matching one must
  // be off.
  for (size_t i = 0; i < pictures.size(); ++i) {
    EXPECT_EQ(play->Get(pictures[i]).activeSelf(), static_cast<int>(i) + 1 == c.verdict) << pictures[i];
  }
  EXPECT_EQ(TextOf(*play, "TextBrainMan"), c.sentence);
}

INSTANTIATE_TEST_SUITE_P(
    Shares, ResultRunOfTest,
    ::testing::Values(TestCase{"MostlyLeftOfCentre", 7, 3, 1, "You are using the brain like\nVaresco  !"},
                      TestCase{"MostlyRightOfCentre", 3, 7, 4, "You are using the brain like\nPelladon !"},
                      TestCase{"Even", 5, 5, 7, "Wow!\nYou are using the brain equally."},
                      TestCase{"OnlyLeftOfCentre", 10, 0, 3, "You are using the brain like\nQuendry !"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(ResultRun, ARecordRunShowsTheCountdownTheRunningTimeAndTheGapToThePreviousBest) {
  auto play = MakeGame();
  // The best has to be in the preferences before the scene loads, so the game is made and loaded
  // in separate steps here instead of through LoadScene.
  game::Store(play->backend.preferences(), game::SavedKeys::tops2, 1.0f);
  ASSERT_TRUE(play->Load("testrun")) << play->engine->error();
  play->Step(1);
  EXPECT_EQ(TextOf(*play, "TextCount"), "");

  game::brainLData::laa = 0;
  game::brainRData::raa = 0;
  Manager(*play).GameMode();
  std::vector<std::string> countdown;
  // The condition also does the recording: called before every frame, it notes the countdown text
  // whenever it differs from the last one noted, so each number appears once however many frames
  // it stands.
  RunUntil(*play, [&] {
    const std::string& t = TextOf(*play, "TextCount2");
    if (TestManager::state == 1 && (countdown.empty() || countdown.back() != t)) countdown.push_back(t);
    return TestManager::state != 1;
  });
  EXPECT_EQ(countdown, (std::vector<std::string>{"3", "2", "1"}));

  play->Step(30);
  EXPECT_EQ(TextOf(*play, "TextCount"), game::FloatText(TestManager::ti));
  RunUntil(*play, [&] { return play->Get("recordB").activeSelf(); });
  ASSERT_TRUE(play->Get("HscorePanel").activeSelf());
  const float run = TestManager::ti;
  // The run must beat the stored best of 1, or there would be no record and no positive gap to
  // check below.
  ASSERT_GT(run, 1.0f);
  // The best on the panel is the one the run beat; the new one is only stored.
  EXPECT_EQ(TextOf(*play, "TextHscore"), "1");
  EXPECT_EQ(TextOf(*play, "TextRecord"), game::FloatText(run));
  EXPECT_EQ(TextOf(*play, "TextAddRecord"), "+" + game::FloatText(run - 1.0f));
  EXPECT_EQ(TextOf(*play, "TextCount"), game::FloatText(run));
  EXPECT_EQ(play->backend.preferences().GetFloat("tops2", 0.0f), run);
  // A game-mode run raises the gauges' flags too; hidden, they have not taken them.
  EXPECT_EQ(game::brainLData::laa, 1);
  EXPECT_EQ(game::brainRData::raa, 1);
  EXPECT_EQ(CountNamed(*play, "score.wav"), 0);
}

}  // namespace
}  // namespace resultstest
