#pragma once

#include "sim/bot.h"

namespace sim {

// Never touches the screen: how long the shield lasts on its own.
class IdleBot : public Bot {
 public:
  void Act(const BotView&, BotHands& hands) override { hands = {}; }
};

}  // namespace sim
