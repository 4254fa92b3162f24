#include "engine/state_math.h"

#include <cstdint>
#include <cstring>
#include <limits>

namespace engine {

namespace {

constexpr double kPiO2 = 0x1.921fb54442d18p+0;
constexpr double kPiO4 = 0x1.921fb54442d18p-1;
constexpr double kPi = 0x1.921fb54442d18p+1;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
constexpr double kLn2 = 0x1.62e42fefa39efp-1;
// pi/2 in three parts; the first two have 25 bits, so a quadrant count below 2^27 times
// either is exact.
constexpr double kPiO2Hi = 0x1.921fb50000000p+0;
constexpr double kPiO2Mid = 0x1.110b460000000p-26;
constexpr double kPiO2Lo = 0x1.1a62633145c07p-54;
// The first 256 bits of 2/pi, for arguments too large for the three-part reduction.
constexpr uint32_t kTwoOverPiBits[] = {0xA2F9836E, 0x4E441529, 0xFC2757D1, 0xF534DDC0,
                                       0xDB629599, 0x3C439041, 0xFE5163AB, 0xDEBBC561};
constexpr float kMedium = 0x1p27f;

uint32_t Bits(float x) {
  uint32_t u;
  std::memcpy(&u, &x, sizeof u);
  return u;
}

double Abs(double x) { return x < 0.0 ? -x : x; }

// Rounds to the nearest whole number, ties away from zero; |x| stays below 2^52.
double Nearest(double x) {
  const auto n = static_cast<int64_t>(x < 0.0 ? x - 0.5 : x + 0.5);
  return static_cast<double>(n);
}

// 32 bits of 2/pi from bit `first` on (bit 1 is the first after the binary point).
uint32_t TwoOverPiAt(int first) {
  const int idx = (first - 1) / 32;
  const int off = (first - 1) % 32;
  const uint32_t hi = kTwoOverPiBits[idx] << off;
  return off == 0 ? hi : hi | (kTwoOverPiBits[idx + 1] >> (32 - off));
}

// x = r + q * pi/2 with |r| <= pi/4 (a hair over for huge x); returns q mod 4.
int Reduce(float x, double* r) {
  const float ax = x < 0.0f ? -x : x;
  if (ax <= static_cast<float>(kPiO4)) {
    *r = static_cast<double>(x);
    return 0;
  }
  if (ax < kMedium) {
    const double dx = static_cast<double>(x);
    const double n = Nearest(dx * kTwoOverPi);
    *r = ((dx - n * kPiO2Hi) - n * kPiO2Mid) - n * kPiO2Lo;
    return static_cast<int>(static_cast<int64_t>(n) & 3);
  }
  // Payne and Hanek: x = m * 2^e with m a 24-bit whole number. Bits of 2/pi worth 4 or
  // more after the product only add whole turns, so 96 bits from bit e - 1 on are all
  // that matter.
  const uint32_t u = Bits(ax);
  const uint64_t m = (u & 0x7fffffu) | 0x800000u;
  const int e = static_cast<int>(u >> 23) - 127 - 23;
  const int first = e - 1;
  const uint64_t w2 = TwoOverPiAt(first);
  const uint64_t w1 = TwoOverPiAt(first + 32);
  const uint64_t w0 = TwoOverPiAt(first + 64);
  // m * (w2 w1 w0): a 120-bit product, worth product * 2^-94.
  const uint64_t p0 = m * w0;
  const uint64_t p1 = m * w1;
  const uint64_t p2 = m * w2;
  const uint64_t lo = p0 + (p1 << 32);
  const uint64_t carry = lo < p0 ? 1u : 0u;
  const uint64_t hi = p2 + (p1 >> 32) + carry;
  int q = static_cast<int>((hi >> 30) & 3u);
  const uint64_t frac = ((hi & ((uint64_t{1} << 30) - 1)) << 34) | (lo >> 30);
  // The fraction as a signed value in [-1/2, 1/2): past a half it is the next quadrant.
  auto f = static_cast<int64_t>(frac);
  if (f < 0) q = (q + 1) & 3;
  double rr = static_cast<double>(f) * 0x1p-64 * kPiO2;
  if (x < 0.0f) {
    rr = -rr;
    q = (4 - q) & 3;
  }
  *r = rr;
  return q;
}

// Taylor series on |r| <= pi/4: well past float precision.
double SinKernel(double r) {
  const double z = r * r;
  const double p = -1.0 / 6.0 +
                   z * (1.0 / 120.0 +
                        z * (-1.0 / 5040.0 + z * (1.0 / 362880.0 + z * (-1.0 / 39916800.0 + z * (1.0 / 6227020800.0)))));
  return r + r * z * p;
}

double CosKernel(double r) {
  const double z = r * r;
  const double p =
      1.0 / 24.0 +
      z * (-1.0 / 720.0 +
           z * (1.0 / 40320.0 + z * (-1.0 / 3628800.0 + z * (1.0 / 479001600.0 + z * (-1.0 / 87178291200.0)))));
  return 1.0 - 0.5 * z + z * z * p;
}

// atan on [0, 1].
double AtanUnit(double t) {
  double base = 0.0;
  if (t > 0.41421356237309503) {  // tan(pi/8): fold onto [-tan(pi/8), tan(pi/8)]
    t = (t - 1.0) / (t + 1.0);
    base = kPiO4;
  }
  const double z = t * t;
  double p = 0.0;
  for (int k = 14; k >= 1; --k) {
    const double c = 1.0 / static_cast<double>(2 * k + 1);
    p = (k % 2 == 1 ? -c : c) + z * p;
  }
  return base + (t + t * z * p);
}

}  // namespace

float Sin(float x) {
  if (x != x || x - x != 0.0f) return x - x;  // NaN for NaN and both infinities
  if (x == 0.0f) return x;                     // keeps the sign of a zero
  double r;
  const int q = Reduce(x, &r);
  double v;
  switch (q) {
    case 0: v = SinKernel(r); break;
    case 1: v = CosKernel(r); break;
    case 2: v = -SinKernel(r); break;
    default: v = -CosKernel(r); break;
  }
  return static_cast<float>(v);
}

float Cos(float x) {
  if (x != x || x - x != 0.0f) return x - x;
  double r;
  const int q = Reduce(x, &r);
  double v;
  switch (q) {
    case 0: v = CosKernel(r); break;
    case 1: v = -SinKernel(r); break;
    case 2: v = -CosKernel(r); break;
    default: v = SinKernel(r); break;
  }
  return static_cast<float>(v);
}

float Atan2(float y, float x) {
  if (x != x || y != y) return x + y;
  const bool yNeg = (Bits(y) >> 31) != 0u;
  const bool xNeg = (Bits(x) >> 31) != 0u;
  const double sy = yNeg ? -1.0 : 1.0;
  constexpr float kInf = std::numeric_limits<float>::infinity();
  double a;
  if (y == 0.0f) {
    a = xNeg ? kPi : 0.0;  // atan2(+-0, -0) is +-pi, atan2(+-0, +0) is +-0
  } else if (x == 0.0f) {
    a = kPiO2;
  } else if (y == kInf || y == -kInf) {
    if (x == kInf) {
      a = kPiO4;
    } else if (x == -kInf) {
      a = 3.0 * kPiO4;
    } else {
      a = kPiO2;
    }
  } else if (x == kInf) {
    a = 0.0;
  } else if (x == -kInf) {
    a = kPi;
  } else {
    const double ay = Abs(static_cast<double>(y));
    const double ax = Abs(static_cast<double>(x));
    a = ay <= ax ? AtanUnit(ay / ax) : kPiO2 - AtanUnit(ax / ay);
    if (xNeg) a = kPi - a;
  }
  return static_cast<float>(sy * a);
}

float Fmod(float x, float y) {
  if (x != x || y != y || x - x != 0.0f || y == 0.0f) return (x * y) / (x * y);  // NaN
  const float ax = x < 0.0f ? -x : x;
  const float ay = y < 0.0f ? -y : y;
  if (ay - ay != 0.0f || ax < ay) return x;  // y infinite, or nothing to take away
  // Long division: take away the largest y * 2^k that fits. Doubling is exact, and so
  // is each subtraction, since y * 2^k lies between r / 2 and r.
  float r = ax;
  while (r >= ay) {
    float d = ay;
    while (d + d <= r) d += d;  // an overflow to infinity stops it too
    r -= d;
  }
  return x < 0.0f ? -r : r;
}

float Exp2(float x) {
  if (x != x) return x;
  if (x >= 128.0f) return std::numeric_limits<float>::infinity();
  if (x < -151.0f) return 0.0f;
  const double dx = static_cast<double>(x);
  const double k = Nearest(dx);
  const double g = (dx - k) * kLn2;  // |g| <= ln2 / 2
  double p = 1.0;
  for (int n = 13; n >= 1; --n) p = 1.0 + g * p / static_cast<double>(n);
  // 2^k built in the exponent field; k lies well inside double's range here.
  const uint64_t bits = static_cast<uint64_t>(static_cast<int64_t>(k) + 1023) << 52;
  double scale;
  std::memcpy(&scale, &bits, sizeof scale);
  return static_cast<float>(p * scale);
}

}  // namespace engine
