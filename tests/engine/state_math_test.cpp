/*
 * Compares the engine's Sin, Cos, Atan2, Fmod and Exp2 with the standard library's, on many
 * pseudo-random inputs and on special values, then hashes a run of answers into one number. Walk
 * supplies the inputs, Ulps turns two answers into a distance, and Worst keeps the largest
 * distance with its input for the failure message. Fmod has to match bit for bit. A test that
 * draws inputs starts its own Walk from the same seed, so none depends on another having run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "engine/math.h"
#include "engine/state_math.h"

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kPi = 3.14159265f;

// memcpy copies the representation, since reading a float through a uint32_t pointer would be
// undefined behaviour. Bits(1.0f) is 0x3f800000.
uint32_t Bits(float x) {
  uint32_t u;
  std::memcpy(&u, &x, sizeof u);
  return u;
}

float FromBits(uint32_t u) {
  float x;
  std::memcpy(&x, &u, sizeof x);
  return x;
}

// Distance in units in the last place, across zero too.
int64_t Ulps(float a, float b) {
  // Puts all floats on one signed line: 0 and -0 both map to 0, and the smallest floats either
  // side map to 1 and -1, so they are 2 apart. Distances can reach about 4.3e9, too much for 32
  // signed bits.
  auto key = [](float x) {
    const auto i = static_cast<int64_t>(Bits(x) & 0x7fffffffu);
    return (Bits(x) >> 31) != 0u ? -i : i;
  };
  const int64_t d = key(a) - key(b);
  return d < 0 ? -d : d;
}

// A small fixed generator, so every build walks the same inputs.
struct Walk {
  // Must not be zero: the shifts and xors would keep a zero state at zero for ever.
  uint64_t s = 0x9e3779b97f4a7c15ull;
  uint32_t Next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return static_cast<uint32_t>(s >> 16);
  }
  // The top 24 bits fit a float exactly and give a fraction in [0, 1): 0x800000 gives 0.5, the
  // middle of the range. Rounding in the sum can still return hi itself.
  float Uniform(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(Next() >> 8) * 0x1p-24f; }
  // Any finite float, every size equally likely.
  float AnyFinite() {
    for (;;) {
      const float x = FromBits(Next());
      if (std::isfinite(x)) return x;
    }
  }
};

struct Worst {
  int64_t ulps = 0;
  float at = 0.0f;
  void See(int64_t u, float x) {
    if (u > ulps) {
      ulps = u;
      at = x;
    }
  }
};

TEST(StateMath, SineAndCosineAgreeWithTheLibraryWithinAnUlpOverTheGamesRangesAndBeyond) {
  struct Range {
    const char* what;
    float lo, hi;
    int count;
  };
  // Turns in radians as the game makes them (degrees times kDegToRad, spins that run on
  // for minutes), then far past any turn the game makes.
  const Range ranges[] = {{"a quarter turn", -0.8f, 0.8f, 100000},
                          {"a few turns", -8.0f * kPi, 8.0f * kPi, 200000},
                          {"long spins", -36000.0f * engine::kDegToRad, 36000.0f * engine::kDegToRad, 200000},
                          {"huge", -1e9f, 1e9f, 50000}};
  Walk w;
  for (const Range& r : ranges) {
    SCOPED_TRACE(r.what);
    // Fresh for each range, so a failure names that range's own worst input. The generator runs
    // on, so changing one count shifts the inputs of the ranges after it.
    Worst s, c;
    for (int i = 0; i < r.count; ++i) {
      const float x = w.Uniform(r.lo, r.hi);
      s.See(Ulps(engine::Sin(x), std::sin(x)), x);
      c.See(Ulps(engine::Cos(x), std::cos(x)), x);
    }
    EXPECT_LE(s.ulps, 1) << "sin at " << s.at;
    EXPECT_LE(c.ulps, 1) << "cos at " << c.at;
  }
  Worst s, c;
  for (int i = 0; i < 200000; ++i) {
    const float x = w.AnyFinite();
    s.See(Ulps(engine::Sin(x), std::sin(x)), x);
    c.See(Ulps(engine::Cos(x), std::cos(x)), x);
  }
  EXPECT_LE(s.ulps, 1) << "sin at " << s.at;
  EXPECT_LE(c.ulps, 1) << "cos at " << c.at;
  // The turns the game uses most land exactly.
  EXPECT_EQ(engine::Sin(0.0f), 0.0f);
  EXPECT_EQ(engine::Cos(0.0f), 1.0f);
  EXPECT_EQ(engine::Sin(90.0f * engine::kDegToRad), 1.0f);
}

TEST(StateMath, Atan2AgreesWithTheLibraryWithinTwoUlpsInEveryQuadrant) {
  Walk w;
  Worst worst;
  float worstY = 0.0f;
  for (int i = 0; i < 300000; ++i) {
    // Aims across the field (a few units) and pairs of very different sizes.
    const bool wide = i % 3 == 0;
    const float y = wide ? w.AnyFinite() : w.Uniform(-12.0f, 12.0f);
    const float x = wide ? w.AnyFinite() : w.Uniform(-12.0f, 12.0f);
    const int64_t u = Ulps(engine::Atan2(y, x), std::atan2(y, x));
    // Has to come before See, which raises worst.ulps to u; after it this test would never hold.
    if (u > worst.ulps) worstY = y;
    worst.See(u, x);
  }
  EXPECT_LE(worst.ulps, 2) << "atan2(" << worstY << ", " << worst.at << ")";
}

TEST(StateMath, FmodIsExactlyTheLibrarys) {
  Walk w;
  for (int i = 0; i < 200000; ++i) {
    // The two conditions give four pairings in turn: both from all floats, only x small, only y
    // small, both small.
    const float x = i % 2 == 0 ? w.AnyFinite() : w.Uniform(-600.0f, 600.0f);
    const float y = i % 4 < 2 ? w.AnyFinite() : w.Uniform(-4.0f, 4.0f);
    // x is finite, so a zero y is the one way to a NaN here, and two NaNs may differ in their
    // bits.
    if (y == 0.0f) continue;
    ASSERT_EQ(Bits(engine::Fmod(x, y)), Bits(std::fmod(x, y))) << "fmod(" << x << ", " << y << ")";
  }
}

TEST(StateMath, Exp2AgreesWithTheLibraryWithinAnUlpDownToTheSmallestFloats) {
  Walk w;
  Worst worst;
  for (int i = 0; i < 200000; ++i) {
    // The range runs past both ends: below -150 the answer rounds to 0, and from 128 on it is
    // infinite.
    const float x = w.Uniform(-152.0f, 129.0f);
    worst.See(Ulps(engine::Exp2(x), std::exp2(x)), x);
  }
  EXPECT_LE(worst.ulps, 1) << "exp2 at " << worst.at;
  // Whole exponents have exact answers, from the smallest denormal, 2^-149, to 2^127, the largest
  // power of two in a float.
  for (int k = -149; k < 128; ++k) {
    ASSERT_EQ(engine::Exp2(static_cast<float>(k)), std::ldexp(1.0f, k)) << k;
  }
}

TEST(StateMath, SpecialValuesFollowTheLibrarysRules) {
  struct Case {
    const char* what;
    float got, want;
  };
  const float dmin = std::numeric_limits<float>::denorm_min();
  // Where the wanted value is a rounded fraction of pi, the library supplies it. fmod(-6, 3) wants
  // -0 because the result keeps the sign of x, and exp2(-151) wants 0 because it is a quarter of
  // the smallest float.
  const Case cases[] = {
      {"sin(-0)", engine::Sin(-0.0f), -0.0f},
      {"sin(tiny)", engine::Sin(dmin), dmin},
      {"sin(inf)", engine::Sin(kInf), kNaN},
      {"sin(-inf)", engine::Sin(-kInf), kNaN},
      {"sin(nan)", engine::Sin(kNaN), kNaN},
      {"cos(-0)", engine::Cos(-0.0f), 1.0f},
      {"cos(inf)", engine::Cos(kInf), kNaN},
      {"cos(nan)", engine::Cos(kNaN), kNaN},
      {"atan2(0, 0)", engine::Atan2(0.0f, 0.0f), 0.0f},
      {"atan2(-0, 0)", engine::Atan2(-0.0f, 0.0f), -0.0f},
      {"atan2(0, -0)", engine::Atan2(0.0f, -0.0f), std::atan2(0.0f, -0.0f)},
      {"atan2(-0, -0)", engine::Atan2(-0.0f, -0.0f), std::atan2(-0.0f, -0.0f)},
      {"atan2(-0, -1)", engine::Atan2(-0.0f, -1.0f), std::atan2(-0.0f, -1.0f)},
      {"atan2(1, 0)", engine::Atan2(1.0f, 0.0f), std::atan2(1.0f, 0.0f)},
      {"atan2(-1, -0)", engine::Atan2(-1.0f, -0.0f), std::atan2(-1.0f, -0.0f)},
      {"atan2(inf, inf)", engine::Atan2(kInf, kInf), std::atan2(kInf, kInf)},
      {"atan2(-inf, -inf)", engine::Atan2(-kInf, -kInf), std::atan2(-kInf, -kInf)},
      {"atan2(inf, 5)", engine::Atan2(kInf, 5.0f), std::atan2(kInf, 5.0f)},
      {"atan2(5, inf)", engine::Atan2(5.0f, kInf), 0.0f},
      {"atan2(-5, -inf)", engine::Atan2(-5.0f, -kInf), std::atan2(-5.0f, -kInf)},
      {"atan2(nan, 1)", engine::Atan2(kNaN, 1.0f), kNaN},
      {"atan2(1, nan)", engine::Atan2(1.0f, kNaN), kNaN},
      {"atan2(tiny, huge)", engine::Atan2(dmin, 3e38f), 0.0f},
      {"fmod(-0, 3)", engine::Fmod(-0.0f, 3.0f), -0.0f},
      {"fmod(5, inf)", engine::Fmod(5.0f, kInf), 5.0f},
      {"fmod(-5, 3)", engine::Fmod(-5.0f, 3.0f), -2.0f},
      {"fmod(-6, 3)", engine::Fmod(-6.0f, 3.0f), -0.0f},
      {"fmod(huge, tiny)", engine::Fmod(3e38f, dmin), std::fmod(3e38f, dmin)},
      {"fmod(1, 0)", engine::Fmod(1.0f, 0.0f), kNaN},
      {"fmod(inf, 1)", engine::Fmod(kInf, 1.0f), kNaN},
      {"fmod(nan, 1)", engine::Fmod(kNaN, 1.0f), kNaN},
      {"fmod(1, nan)", engine::Fmod(1.0f, kNaN), kNaN},
      {"exp2(0)", engine::Exp2(0.0f), 1.0f},
      {"exp2(-0)", engine::Exp2(-0.0f), 1.0f},
      {"exp2(inf)", engine::Exp2(kInf), kInf},
      {"exp2(-inf)", engine::Exp2(-kInf), 0.0f},
      {"exp2(128)", engine::Exp2(128.0f), kInf},
      {"exp2(-149)", engine::Exp2(-149.0f), dmin},
      {"exp2(-151)", engine::Exp2(-151.0f), 0.0f},
      {"exp2(nan)", engine::Exp2(kNaN), kNaN},
  };
  for (const Case& c : cases) {
    // NaNs are tested as a kind, whatever their bits; the rest by bits, because == would let 0
    // pass for -0.
    if (std::isnan(c.want)) {
      EXPECT_TRUE(std::isnan(c.got)) << c.what << " gave " << c.got;
    } else {
      EXPECT_EQ(Bits(c.got), Bits(c.want)) << c.what << " gave " << c.got << ", not " << c.want;
    }
  }
}

// The same inputs give the same bits in every build (gcc, clang, fused multiply-adds
// available, sanitizers): a fingerprint of many answers, fixed once.
TEST(StateMath, AnswersAreTheSameBitsInEveryBuild) {
  Walk w;
  uint64_t h = 1469598103934665603ull;
  // The multiplication after each xor makes the order count, so swapping two mix calls below
  // changes the result.
  auto mix = [&](float v) {
    h ^= Bits(v);
    h *= 1099511628211ull;
  };
  for (int i = 0; i < 20000; ++i) {
    const float a = w.Uniform(-700.0f, 700.0f);
    const float b = w.AnyFinite();
    mix(engine::Sin(a));
    mix(engine::Cos(b));
    mix(engine::Atan2(a, w.Uniform(-12.0f, 12.0f)));
    mix(engine::Fmod(a, 1.7f));
    mix(engine::Exp2(w.Uniform(-150.0f, 128.0f)));
  }
  // Belongs to exactly this sequence: another seed, count, range or order of draws gives another
  // number, even with the engine's functions unchanged.
  EXPECT_EQ(h, 18283127506740428594ull);
}

}  // namespace
