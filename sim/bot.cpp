/*
 * Builds bots by name. Names lists the choices and Make holds a matching branch for each, so a new
 * bot needs both. The idle and symmetric bots take neither the settings nor the seed.
 */
#include "sim/bot.h"

#include "sim/idle_bot.h"
#include "sim/lead_bot.h"
#include "sim/reactive_bot.h"
#include "sim/symmetric_bot.h"

namespace sim {

const std::vector<std::string>& Bot::Names() {
  static const std::vector<std::string> names{"idle", "symmetric", "reactive", "lefty", "righty", "lead"};
  return names;
}

std::unique_ptr<Bot> Bot::Make(const std::string& name, const BotSettings& s, uint64_t seed) {
  if (name == "idle") return std::make_unique<IdleBot>();
  if (name == "symmetric") return std::make_unique<SymmetricBot>();
  if (name == "reactive") return std::make_unique<ReactiveBot>(s, s, seed);
  if (name == "lead") return std::make_unique<LeadBot>(s, seed);
  // The favoured side is watched closely; the other gets a late and rough look.
  BotSettings weak{s.delay * 3.0f + 0.3f, s.noise * 2.0f};
  // With the default settings the weak side reacts after 1.05 s with noise 0.6.
  if (name == "lefty") return std::make_unique<ReactiveBot>(s, weak, seed);
  if (name == "righty") return std::make_unique<ReactiveBot>(weak, s, seed);
  return nullptr;
}

}  // namespace sim
