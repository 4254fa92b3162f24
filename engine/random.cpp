/*
 * Spreads a 64-bit seed over four state words and draws from them. Both Range functions scale a
 * single Next draw, so the order and number of calls decide what each caller gets.
 */
#include "engine/random.h"

namespace engine {

namespace {
uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
}  // namespace

void Random::Seed(uint64_t seed) {
  uint64_t x = seed;
  uint64_t a = SplitMix(x);
  uint64_t b = SplitMix(x);
  // The two mixed values always differ, so the state cannot be all zero, from which Next would
  // never leave.
  s_[0] = static_cast<uint32_t>(a);
  s_[1] = static_cast<uint32_t>(a >> 32);
  s_[2] = static_cast<uint32_t>(b);
  s_[3] = static_cast<uint32_t>(b >> 32);
}

uint32_t Random::Next() {
  // Taken from the state before it is stepped.
  uint32_t result = Rotl(s_[1] * 5u, 7) * 9u;
  uint32_t t = s_[1] << 9;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 11);
  return result;
}

float Random::Range(float lo, float hi) {
  // 24 bits over 2^24 - 1 steps reach both ends exactly.
  constexpr float kSteps = 16777215.0f;
  float u = static_cast<float>(Next() >> 8) / kSteps;
  float v = lo + (hi - lo) * u;
  // Rounding could push v just past an end.
  if (lo <= hi) {
    if (v < lo) v = lo;
    if (v > hi) v = hi;
  }
  return v;
}

int Random::Range(int lo, int hi) {
  // An empty range uses up no draw.
  if (hi <= lo) return lo;
  // Widened first, as hi - lo can overflow int. With a span of 6, a draw of 0x80000000 gives 3.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
  // Multiply-shift keeps the draw unbiased enough for game use and avoids a modulo loop.
  uint64_t r = (static_cast<uint64_t>(Next()) * span) >> 32;
  return static_cast<int>(static_cast<int64_t>(lo) + static_cast<int64_t>(r));
}

}  // namespace engine
