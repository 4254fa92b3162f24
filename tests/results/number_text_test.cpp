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
