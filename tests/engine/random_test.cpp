/*
 * Checks a seeded generator over many draws: whole-number ranges leave out their upper end, float
 * ranges come close to both ends without passing them, and equal seeds give equal sequences.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/random.h"

namespace {

TEST(Random, IntRangeExcludesItsUpperEndAndReachesEveryOtherValue) {
  engine::Random r(7);
  struct Case {
    int lo, hi;
  };
  for (Case c : {Case{1, 3}, Case{0, 360}, Case{1, 6}, Case{-3, 2}}) {
    std::set<int> seen;
    for (int i = 0; i < 20000; ++i) {
      int v = r.Range(c.lo, c.hi);
      ASSERT_GE(v, c.lo);
      ASSERT_LT(v, c.hi);
      seen.insert(v);
    }
    // The range from -3 to 2 must give exactly five values: -3, -2, -1, 0 and 1.
    EXPECT_EQ(static_cast<int>(seen.size()), c.hi - c.lo);
  }
  EXPECT_EQ(r.Range(4, 4), 4);
}

TEST(Random, FloatRangeStaysWithinBothEnds) {
  engine::Random r(11);
  // Each starts beyond the opposite end, so the first draw replaces both.
  float lo = 10.0f, hi = -10.0f;
  for (int i = 0; i < 100000; ++i) {
    float v = r.Range(-1.3f, 1.3f);
    ASSERT_GE(v, -1.3f);
    ASSERT_LE(v, 1.3f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  EXPECT_LT(lo, -1.29f);
  EXPECT_GT(hi, 1.29f);
  EXPECT_EQ(r.Range(2.5f, 2.5f), 2.5f);
}

TEST(Random, SameSeedSameSequence) {
  engine::Random a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    uint32_t x = a.Next();
    EXPECT_EQ(x, b.Next());
    differs = differs || x != c.Next();
  }
  EXPECT_TRUE(differs);
}

}  // namespace
