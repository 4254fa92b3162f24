/*
 * Checks the worded labels of the result panel: the verdict sentence, the hint line and the speed
 * label, in English (ko 0) and Korean (ko 1). Most tests set the static values of TestManager and
 * brainTest first, then load the scene and step it, so they also rely on loading to leave those
 * values as they are. The hint line takes two frames, blank in the first and filled in the second,
 * and its counter lives on from one loaded scene to the next.
 */
#include "main/test_manager.h"
#include "results/brain_test.h"
#include "tests/results/results_fixture.h"

namespace resultstest {
namespace {

using game::brainTest;
using game::TestManager;

class ResultTexts : public ResultsTest {};

TEST_F(ResultTexts, TheVerdictSentenceInEachLanguage) {
  struct Case {
    int verdict;
    const char* en;
    const char* ko;
  };
  // The verdict is a number from 1 to 7 that picks the sentence. The texts are compared to the
  // letter, so the two spaces after the first name and the different opening of the sixth Korean
  // sentence are part of what is expected.
  const Case cases[] = {
      {1, "You are using the brain like\nVaresco  !", "당신은 Varesco처럼\n뇌를 쓰고 있어요!"},
      {2, "You are using the brain like\nHolbrecht !", "당신은 Holbrecht처럼\n뇌를 쓰고 있어요!"},
      {3, "You are using the brain like\nQuendry !", "당신은 Quendry처럼\n뇌를 쓰고 있어요!"},
      {4, "You are using the brain like\nPelladon !", "당신은 Pelladon처럼\n뇌를 쓰고 있어요!"},
      {5, "You are using the brain like\nSorvanti !", "당신은 Sorvanti처럼\n뇌를 쓰고 있어요!"},
      {6, "You are using the brain like\nDrummelin !", "당신의 뇌는 Drummelin처럼\n뇌를 쓰고 있어요!"},
      {7, "Wow!\nYou are using the brain equally.", "와우!\n당신은 좌뇌우뇌를 똑같이 활용하네요!"},
      // No verdict yet, or a number that is none: the designed text stays.
      {0, "designed verdict", "designed verdict"},
      {8, "designed verdict", "designed verdict"},
      {-1, "designed verdict", "designed verdict"},
  };
  for (int ko : {0, 1}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "ko " << ko << " verdict " << c.verdict);
      game::ResetSharedState();
      // Shares that match no verdict, so the picker leaves the number alone.
      brainTest::brainText = c.verdict;
      TestManager::ko = ko;
      auto play = LoadScene("panel");
      play->Step(2);
      EXPECT_EQ(TextOf(*play, "TextBrainMan"), ko == 1 ? c.ko : c.en);
      EXPECT_EQ(TextOf(*play, "TextBrainMan2"), "designed other");
    }
  }
}

TEST_F(ResultTexts, TheSentenceFollowsTheLanguageFrameByFrame) {
  // Set before loading; the sentence must then change with ko alone, in the very next frame.
  brainTest::brainText = 7;
  auto play = LoadScene("panel");
  play->Step(1);
  EXPECT_EQ(TextOf(*play, "TextBrainMan"), "Wow!\nYou are using the brain equally.");
  TestManager::ko = 1;
  play->Step(1);
  EXPECT_EQ(TextOf(*play, "TextBrainMan"), "와우!\n당신은 좌뇌우뇌를 똑같이 활용하네요!");
}

struct Hint {
  const char* en;
  const char* ko;
};
const Hint kHints[] = {
    {"If you give up, the moment is \nthe end of the game.!", "포기하면 그 순간이 바로 게임 종료입니다 !"},
    {"If your score close to the highest score\n,the speed bonuses come..",
     "스피드 보너스는 최고기록에 가까워야 나옵니다."},
    {"Test your brain!", "좌뇌우뇌 테스트도 해보세요~"},
    {"If play much, brain becomes better...\nmaybe..", "많이 하면 할수록 뇌가 좋아진다는 연구결과가..."},
    {"There's no research, but...\nYou get new brain wrinkles...", "..연구결과 없습니다...뇌주름은 많아질지도..."},
};

TEST_F(ResultTexts, TheHintLineStartsBlankThenShowsTheHintForTheStartsSoFar) {
  struct Case {
    int count;       // textcount2text when the label opens
    int hint;        // 1..5 shown from the second frame; 0 = stays blank
    int countAfter;  // textcount2text afterwards
  };
  // Counts 1 to 5 pick the hint of that number. Showing the fifth sets the counter to 0, so the
  // next start counts to 1 and gets the first hint again. Outside 1 to 5 the line stays blank and
  // the counter is left as it was, so 6 stays 6 and -3 stays -3.
  const Case cases[] = {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}, {5, 5, 0}, {0, 0, 0}, {6, 0, 6}, {-3, 0, -3}};
  for (int ko : {0, 1}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "ko " << ko << " count " << c.count);
      game::ResetSharedState();
      TestManager::ko = ko;
      TestManager::textcount2text = c.count;
      auto play = LoadScene("panel");
      play->Step(1);
      EXPECT_EQ(TextOf(*play, "TextTest"), "");
      const std::string hint = c.hint == 0 ? "" : (ko == 1 ? kHints[c.hint - 1].ko : kHints[c.hint - 1].en);
      // The hint is picked once and kept: with count 5 the counter is already 0 in the later
      // frames, yet the fifth hint must still stand there.
      for (int frame = 2; frame <= 4; ++frame) {
        play->Step(1);
        EXPECT_EQ(TextOf(*play, "TextTest"), hint) << "frame " << frame;
      }
      EXPECT_EQ(TestManager::textcount2text, c.countAfter);
    }
  }
}

TEST_F(ResultTexts, TheHintsCycleOverSuccessiveGameModeStarts) {
  // Each start counts one more (as the game mode's start does), then the result opens.
  std::vector<std::string> seen;
  // No reset inside the loop: the counter has to carry over from scene to scene. It reaches 5 at
  // the fifth start, falls to 0 as that hint is shown, and gives 1 and 2 for the last two, so
  // seven starts show the wrap and the step after it.
  for (int start = 0; start < 7; ++start) {
    TestManager::textcount2text += 1;
    auto play = LoadScene("panel");
    play->Step(2);
    seen.push_back(TextOf(*play, "TextTest"));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{kHints[0].en, kHints[1].en, kHints[2].en, kHints[3].en, kHints[4].en,
                                            kHints[0].en, kHints[1].en}));
}

TEST_F(ResultTexts, InTheBrainTestTheHintLineCarriesTheStartNoticeAndCountsNothing) {
  for (int ko : {0, 1}) {
    game::ResetSharedState();
    TestManager::ko = ko;
    TestManager::testmode = 1;
    // Five is the count that showing a hint would turn into 0, so finding 5 afterwards proves that
    // no hint was taken.
    TestManager::textcount2text = 5;
    auto play = LoadScene("panel");
    play->Step(3);
    EXPECT_EQ(TextOf(*play, "TextTest"), ko == 1 ? "좌뇌우뇌 테스트 시작" : "Brain Test Starting..");
    EXPECT_EQ(TestManager::textcount2text, 5);
  }
}

TEST_F(ResultTexts, TheStartNoticeGoesOnceTheWaitTextOrTheTestResultIsUp) {
  struct Case {
    int state;
    bool notice;
  };
  // Countdown, play, shockwave: the notice; wait text, opening result, result: nothing.
  const Case cases[] = {{1, true}, {3, true}, {0, true}, {7, false}, {5, false}, {10, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("state " + std::to_string(c.state));
    game::ResetSharedState();
    TestManager::testmode = 1;
    auto play = LoadScene("panel");
    // The first frame leaves the line blank whatever the state; the state read in the second frame
    // decides between the notice and nothing.
    TestManager::state = c.state;
    play->Step(1);
    TestManager::state = c.state;  // the scene's controller may move on; the label reads it
    play->Step(1);
    EXPECT_EQ(TextOf(*play, "TextTest"), c.notice ? "Brain Test Starting.." : "");
  }
}

TEST_F(ResultTexts, TheSpeedLabelShowsOnePlusTheBrainPower) {
  struct Case {
    float brainpower;
    const char* en;
    const char* ko;
  };
  // The number is brain power plus one in FloatText's form, so 0.5 reads 1.5 and not 1.50. Two
  // values have texts of their own: 0 reads 1.00 with its decimals, and exactly 1 reads as the
  // maximum. Past 1 the number returns, as 1.01 gives 2.01.
  const Case cases[] = {
      {0.0f, "SPEED\n1.00", "속도\n1.00"},
      {1.0f, "SPEED\nmax", "최고\n속도"},
      {0.99f, "SPEED\n1.99", "속도\n1.99"},
      {1.01f, "SPEED\n2.01", "속도\n2.01"},
      {0.05f, "SPEED\n1.05", "속도\n1.05"},
      {0.01f + 0.01f + 0.01f, "SPEED\n1.03", "속도\n1.03"},  // grown step by step
      {0.5f, "SPEED\n1.5", "속도\n1.5"},
  };
  for (int ko : {0, 1}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "ko " << ko << " brainpower " << c.brainpower);
      game::ResetSharedState();
      TestManager::ko = ko;
      TestManager::brainpower = c.brainpower;
      auto play = LoadScene("panel");
      play->Step(1);
      EXPECT_EQ(TextOf(*play, "TextBrainPower"), ko == 1 ? c.ko : c.en);
    }
  }
}

// In the bare scene the frames must still run to the end although a verdict and a hint are both
// waiting to be shown.
TEST_F(ResultTexts, LabelsWithoutATextComponentAreLeftAlone) {
  brainTest::brainText = 3;
  TestManager::textcount2text = 5;
  auto play = LoadScene("bare");
  EXPECT_TRUE(play->Step(3));
  // Nothing to show the hint on, so the count is not taken.
  EXPECT_EQ(TestManager::textcount2text, 5);
}

}  // namespace
}  // namespace resultstest
