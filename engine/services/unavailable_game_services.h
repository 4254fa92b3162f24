#pragma once

#include <deque>

#include "engine/services.h"

namespace engine {

// For machines without a game-services client: every call fails, on a later frame as a
// real client would answer, and the first one says so once in the log.
class UnavailableGameServices : public GameServices {
 public:
  explicit UnavailableGameServices(Platform& platform) : platform_(&platform) {}
  void Activate() override;
  void Authenticate(Completion done) override;
  void ReportScore(int64_t score, const std::string& leaderboardId, Completion done) override;
  void ReportProgress(const std::string& achievementId, double percent, Completion done) override;
  void ShowAchievements() override;
  void ShowLeaderboard() override;
  void Poll() override;

 private:
  void Fail(Completion done);
  Platform* platform_;
  bool told_ = false;
  std::deque<Completion> pending_;
};

}  // namespace engine
