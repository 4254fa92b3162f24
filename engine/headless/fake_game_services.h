#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engine/services.h"

namespace engine {

// Records every call and completes each one a few frames later (on Poll), with the
// outcome a test chose.
class FakeGameServices : public GameServices {
 public:
  struct Call {
    std::string kind;  // "activate", "authenticate", "score", "progress", "showAchievements", "showLeaderboard"
    std::string id;
    int64_t score = 0;
    double percent = 0.0;
  };

  void Activate() override;
  void Authenticate(Completion done) override;
  void ReportScore(int64_t score, const std::string& leaderboardId, Completion done) override;
  void ReportProgress(const std::string& achievementId, double percent, Completion done) override;
  void ShowAchievements() override;
  void ShowLeaderboard() override;
  void Poll() override;

  // Outcome of calls made from now on.
  bool succeed = true;
  // Polls a completion waits before it is delivered (at least 1).
  int delayPolls = 1;

  const std::vector<Call>& calls() const { return calls_; }
  std::vector<Call> CallsOf(const std::string& kind) const;
  size_t pendingCompletions() const { return pending_.size(); }

 private:
  void Queue(Completion done);
  struct Pending {
    Completion done;
    bool success;
    int pollsLeft;
  };
  std::vector<Call> calls_;
  std::deque<Pending> pending_;
};

}  // namespace engine
