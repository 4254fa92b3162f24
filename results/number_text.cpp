#include "results/number_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace game {

std::string FloatText(float value) {
  // to_chars ignores the locale, so a device set to a comma locale still shows "1.5".
  std::array<char, 32> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::general, 7);
  return std::string(buffer.data(), result.ptr);
}

std::string LeaderboardScoreText(int64_t score) {
  // Back to single-precision seconds that report as this very score: from ten seconds on
  // that is the time the game showed; below, a float or two apart may share a score.
  float seconds = static_cast<float>(static_cast<double>(score) / 1000000.0);
  auto reported = [](float s) { return static_cast<int64_t>(s * 1000000.0f); };
  for (int step = 0; step < 8 && reported(seconds) < score; ++step) {
    seconds = std::nextafter(seconds, std::numeric_limits<float>::infinity());
  }
  for (int step = 0; step < 8 && reported(seconds) > score; ++step) {
    seconds = std::nextafter(seconds, -std::numeric_limits<float>::infinity());
  }
  return FloatText(seconds);
}

}  // namespace game
