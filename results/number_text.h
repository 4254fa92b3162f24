#pragma once

#include <string>

namespace game {

// A float as the result labels show it: general form, at most seven significant digits,
// no fixed decimals, always '.' as the decimal point (23.456789 -> "23.45679", 50 -> "50").
std::string FloatText(float value);

}  // namespace game
