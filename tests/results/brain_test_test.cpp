#include <array>

#include "main/test_manager.h"
#include "results/brain_test.h"
#include "tests/results/results_fixture.h"

namespace resultstest {
namespace {

using game::brainTest;
using game::TestManager;

const std::array<const char*, 7> kPictures{"Varesco", "Holbrecht", "Quendry", "Pelladon",
                                           "Sorvanti", "Drummelin", "man50"};

// The verdict pictures as the panel scene designs them, before any verdict.
const std::array<bool, 7> kDesigned{true, false, true, false, false, false, true};

std::array<bool, 7> Shown(engine::HeadlessGame& play) {
  std::array<bool, 7> shown{};
  for (size_t i = 0; i < kPictures.size(); ++i) shown[i] = play.Get(kPictures[i]).activeSelf();
  return shown;
}

std::array<bool, 7> Only(int verdict) {
  std::array<bool, 7> shown{};
  shown[static_cast<size_t>(verdict - 1)] = true;
  return shown;
}

class Verdict : public ResultsTest {};

TEST_F(Verdict, TheFirstMatchingRangePicksTheFigureAndOnlyItsPicture) {
  struct Case {
    int l;
    int r;
    int verdict;  // 0: no row matches
  };
  const Case cases[] = {
      // What a test can produce: multiples of ten adding to 100.
      {100, 0, 3}, {90, 10, 2}, {80, 20, 2}, {70, 30, 1}, {60, 40, 1}, {50, 50, 7},
      {40, 60, 4}, {30, 70, 4}, {20, 80, 5}, {10, 90, 5}, {0, 100, 6},
      // The bounds, inclusive on both ends.
      {51, 49, 1}, {71, 29, 2}, {91, 9, 3}, {49, 51, 4}, {29, 71, 5}, {9, 91, 6},
      // The left side is asked first.
      {60, 60, 1},
      // No row: before any test, and out of range.
      {0, 0, 0}, {101, -1, 0}, {-1, 101, 0}, {50, 49, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "L " << c.l << " R " << c.r);
    game::ResetSharedState();
    brainTest::brainText = 0;
    TestManager::lBrainFd = c.l;
    TestManager::rBrainFd = c.r;
    auto play = LoadScene("panel");
    play->Step(1);
    EXPECT_EQ(brainTest::brainText, c.verdict);
    EXPECT_EQ(Shown(*play), c.verdict == 0 ? kDesigned : Only(c.verdict));
  }
}

TEST_F(Verdict, PicturesFollowANewResultAndAnUnmatchedOneKeepsTheLastVerdict) {
  TestManager::lBrainFd = 50;
  TestManager::rBrainFd = 50;
  auto play = LoadScene("panel");
  play->Step(1);
  EXPECT_EQ(Shown(*play), Only(7));
  TestManager::lBrainFd = 20;
  TestManager::rBrainFd = 80;
  play->Step(1);
  EXPECT_EQ(brainTest::brainText, 5);
  EXPECT_EQ(Shown(*play), Only(5));
  TestManager::lBrainFd = 0;
  TestManager::rBrainFd = 0;
  play->Step(1);
  EXPECT_EQ(brainTest::brainText, 5);
  EXPECT_EQ(Shown(*play), Only(5));
  // The verdict outlives its scene.
  play = LoadScene("panel");
  EXPECT_EQ(brainTest::brainText, 5);
}

TEST_F(Verdict, UnsetPicturesAreSkipped) {
  TestManager::lBrainFd = 50;
  TestManager::rBrainFd = 50;
  auto play = LoadScene("bare");
  ASSERT_TRUE(play->Step(1));
  EXPECT_TRUE(play->Get("man50").activeSelf());
  EXPECT_EQ(brainTest::brainText, 7);
}

}  // namespace
}  // namespace resultstest
