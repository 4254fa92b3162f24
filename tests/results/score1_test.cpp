/*
 * Checks what the score labels of the panel scene show for given values of TestManager's shared
 * time, best and countdown. The tests load the scene, write the static values directly and step
 * one frame, then compare each label's whole text, finding the label by its object's name. The
 * values are static and outlive a game, so each table row resets them before it loads a fresh
 * scene.
 */
#include <map>

#include "main/test_manager.h"
#include "tests/results/results_fixture.h"

namespace resultstest {
namespace {

using game::TestManager;

class ScoreLabels : public ResultsTest {};

// The countdown label drops the fraction and adds one, so 2.99 gives 3 and 3.0 gives 4.
// TextAddRecord is a plus sign before time minus best, so 49 against 50 reads +-1. TextAddRecordS
// is a minus sign before best minus time, so 62.5 against 50 reads --12.5; it is blank when the
// two are equal.
TEST_F(ScoreLabels, EachNamedLabelShowsItsNumberFromTheSharedValues) {
  struct Case {
    const char* what;
    float ti;
    float topscore;
    float count;
    std::map<std::string, std::string> texts;
  };
  const Case cases[] = {
      {"before any run", 0.0f, 0.0f, 3.0f,
       {{"TextCount", ""}, {"TextHscore", "0"}, {"TextRecord", "0"}, {"TextRecordS", "0"},
        {"TextAddRecord", "+0"}, {"TextAddRecordS", ""}, {"TextCount2", "4"}}},
      {"a record run", 62.5f, 50.0f, 0.4f,
       {{"TextCount", "62.5"}, {"TextHscore", "50"}, {"TextRecord", "62.5"}, {"TextRecordS", "62.5"},
        {"TextAddRecord", "+12.5"}, {"TextAddRecordS", "--12.5"}, {"TextCount2", "1"}}},
      {"one second short", 49.0f, 50.0f, 1.0f,
       {{"TextCount", "49"}, {"TextHscore", "50"}, {"TextRecord", "49"}, {"TextRecordS", "49"},
        {"TextAddRecord", "+-1"}, {"TextAddRecordS", "-1"}, {"TextCount2", "2"}}},
      {"a tie, seven digits", 23.456789f, 23.456789f, 2.0f,
       {{"TextCount", "23.45679"}, {"TextHscore", "23.45679"}, {"TextRecord", "23.45679"},
        {"TextRecordS", "23.45679"}, {"TextAddRecord", "+0"}, {"TextAddRecordS", ""}, {"TextCount2", "3"}}},
      {"a short run", 0.25f, 10.0f, 2.99f,
       {{"TextCount", "0.25"}, {"TextAddRecord", "+-9.75"}, {"TextAddRecordS", "-9.75"}, {"TextCount2", "3"}}},
      {"the gap in single precision", 10.1f, 10.0f, 0.01f,
       {{"TextAddRecord", "+0.1000004"}, {"TextAddRecordS", "--0.1000004"}, {"TextCount2", "1"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game::ResetSharedState();
    auto play = LoadScene("panel");
    TestManager::ti = c.ti;
    TestManager::topscore = c.topscore;
    TestManager::count = c.count;
    play->Step(1);
    for (const auto& [name, text] : c.texts) EXPECT_EQ(TextOf(*play, name), text) << name;
    // Names are compared exactly; any other keeps its designed text.
    EXPECT_EQ(TextOf(*play, "textcount"), "designed lower case");
  }
}

TEST_F(ScoreLabels, LabelsFollowTheValuesEveryFrame) {
  auto play = LoadScene("panel");
  play->Step(1);
  EXPECT_EQ(TextOf(*play, "TextCount"), "");
  TestManager::ti = 1.5f;
  TestManager::count = 1.2f;
  play->Step(1);
  EXPECT_EQ(TextOf(*play, "TextCount"), "1.5");
  EXPECT_EQ(TextOf(*play, "TextCount2"), "2");
  // Back to zero, the label must go blank again: the blank belongs to the value, not just to the
  // first frame.
  TestManager::ti = 0.0f;
  play->Step(1);
  EXPECT_EQ(TextOf(*play, "TextCount"), "");
}

}  // namespace
}  // namespace resultstest
