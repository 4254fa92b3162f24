#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/behaviour.h"

namespace engine {
class ClassRegistry;
class Engine;
}  // namespace engine

namespace game {

// The game's face toward the game-services client. Every call is fire-and-forget except
// an achievement report, whose confirmation rewards the player.
class LeaderboardManager : public engine::Behaviour {
 public:
  // Signs in as soon as its object exists.
  void Awake() override;

  void ShowAchievement();
  void ShowLeaderboard();

  // Class-level operations; they name the engine whose client they talk to.
  static void AuthenticateToGameCenter(engine::Engine& engine);
  static void ReportScore(engine::Engine& engine, int64_t score, const std::string& leaderboardId);
  // Reports achievement n (1..5) complete. On confirmation: 0.01 more brain power, stored,
  // and the achievement's mark; then `confirmed` runs. Other n report nothing.
  static void ReportAchievement(engine::Engine& engine, int n, std::function<void()> confirmed = {});

  static void Register(engine::ClassRegistry& registry);
};

}  // namespace game
