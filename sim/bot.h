#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math.h"

namespace sim {

// What a bot sees of a frame: only what a player sees, the visible aliens.
struct BotView {
  float time = 0.0f;                  // seconds since the bot began to play
  std::vector<engine::Vec2> aliens;   // field positions of the aliens on screen
};

// Where the bot's two fingers rest this frame (field units); none is lifted.
struct BotHands {
  std::optional<engine::Vec2> left;
  std::optional<engine::Vec2> right;
};

// Settings of the bots that take any.
struct BotSettings {
  float delay = 0.25f;  // reaction time, seconds
  float noise = 0.3f;   // aim noise, standard deviation in field units
};

// A player made of code. It touches points of the field and sees only the aliens on
// screen; it never reads or writes the game's state.
class Bot {
 public:
  virtual ~Bot() = default;
  virtual void Act(const BotView& view, BotHands& hands) = 0;

  static const std::vector<std::string>& Names();
  // nullptr for a name no bot has.
  static std::unique_ptr<Bot> Make(const std::string& name, const BotSettings& settings, uint64_t seed);
};

}  // namespace sim
