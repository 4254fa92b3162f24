// The two small readers of text that the programs and the build share: a '|' list of
// folders and a whole number.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/parse_number.h"
#include "engine/path_list.h"

namespace {

// The parts are compared in order. In "|a||b|" the leading, doubled and trailing bars would each
// give an empty part; a space does not split.
TEST(PathList, SplitsOnBarsAndDropsEmptyEntries) {
  struct Case {
    const char* list;
    std::vector<std::string> parts;
  };
  const Case cases[] = {
      {"", {}},
      {"/build/assets", {"/build/assets"}},
      {"/build/assets|/src/assets", {"/build/assets", "/src/assets"}},
      {"|a||b|", {"a", "b"}},
      {"a b|c", {"a b", "c"}},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::SplitPathList(c.list), c.parts) << c.list;
}

TEST(ParseNumber, TakesOnlyAWholeTextThatFitsTheType) {
  int i = -7;
  EXPECT_TRUE(engine::ParseNumber("42", i));
  EXPECT_EQ(i, 42);
  EXPECT_TRUE(engine::ParseNumber("-3", i));
  EXPECT_EQ(i, -3);
  // One reason each: no digits, a space before, a space after, a plus sign, trailing text, a hex
  // prefix, and a value above 2147483647.
  for (const char* bad : {"", " 4", "4 ", "+4", "4x", "0x10", "99999999999"}) {
    EXPECT_FALSE(engine::ParseNumber(bad, i)) << '"' << bad << '"';
  }
  uint64_t seed = 0;
  EXPECT_TRUE(engine::ParseNumber("18446744073709551615", seed));
  EXPECT_EQ(seed, UINT64_MAX);
  // A minus sign is refused for an unsigned type, where wrapping round would give UINT64_MAX.
  EXPECT_FALSE(engine::ParseNumber("-1", seed));
  float f = 0.0f;
  EXPECT_TRUE(engine::ParseNumber("0.25", f));
  EXPECT_EQ(f, 0.25f);
  EXPECT_FALSE(engine::ParseNumber("0.25s", f));
  EXPECT_FALSE(engine::ParseNumber("1e400", f));
}

}  // namespace
