#include "results/number_text.h"

#include <array>
#include <charconv>

namespace game {

std::string FloatText(float value) {
  // to_chars ignores the locale, so a device set to a comma locale still shows "1.5".
  std::array<char, 32> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::general, 7);
  return std::string(buffer.data(), result.ptr);
}

}  // namespace game
