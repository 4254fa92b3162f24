#include <gtest/gtest.h>

#include "results/number_text.h"

namespace {

TEST(FloatText, GeneralFormWithAtMostSevenSignificantDigits) {
  struct Case {
    float value;
    const char* text;
  };
  const Case cases[] = {
      {23.456789f, "23.45679"},    // rounded to seven digits
      {50.0f, "50"},               // no fixed decimals
      {1.5f, "1.5"},
      {0.05f + 1.0f, "1.05"},      // the float's binary noise stays below seven digits
      {0.99f + 1.0f, "1.99"},
      {1.01f + 1.0f, "2.01"},
      {0.0f, "0"},
      {-2.5f, "-2.5"},             // the sign is kept
      {62.5f - 50.0f, "12.5"},
      {1234567.0f, "1234567"},
      {12345678.0f, "1.234568e+07"},
      {0.0001f, "0.0001"},
      {0.00001f, "1e-05"},
  };
  for (const Case& c : cases) EXPECT_EQ(game::FloatText(c.value), c.text) << c.text;
}

}  // namespace

namespace {

TEST(LeaderboardScoreText, AReportedTimeReadsAsTheGamesOwnLabelWroteIt) {
  auto reported = [](float ti) { return static_cast<int64_t>(ti * 1000000.0f); };
  // The leaderboard keeps the time in millionths, made from the single-precision time.
  // From ten seconds on a millionth parts every float: the very label comes back.
  for (float ti : {24.76646f, 1234.567f, 31.03333f, 52.5f, 400.0f, 9999.999f, 10.03333f, 7654.321f}) {
    EXPECT_EQ(game::LeaderboardScoreText(reported(ti)), game::FloatText(ti)) << ti;
  }
  // Shorter runs: the same form, at most the last of the seven digits apart.
  for (float ti : {4.033333f, 7.2f, 3.1f, 0.0f, 1.0f}) {
    const std::string text = game::LeaderboardScoreText(reported(ti));
    EXPECT_NEAR(std::stof(text), ti, 1.5e-6f) << ti << " shown as " << text;
    EXPECT_LE(text.size(), 8u) << text;
    EXPECT_EQ(text.find('e'), std::string::npos) << text;
  }
}

}  // namespace
