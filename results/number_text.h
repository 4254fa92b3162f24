#pragma once

#include <cstdint>
#include <string>

namespace game {

// A float as the result labels show it: general form, at most seven significant digits,
// no fixed decimals, always '.' as the decimal point (23.456789 -> "23.45679", 50 -> "50").
std::string FloatText(float value);

// A leaderboard score (the time in millionths of a second) as the game's own BEST label
// writes that time.
std::string LeaderboardScoreText(int64_t score);

}  // namespace game
