/*
 * Logs calls in the order made and holds their completions back until Poll has run often enough.
 * The calls that take a completion pass it to Queue, and Poll counts each one down and runs those
 * that are due.
 */
#include "engine/headless/fake_game_services.h"

namespace engine {

void FakeGameServices::Activate() { calls_.push_back({"activate", "", 0, 0.0}); }

void FakeGameServices::Authenticate(Completion done) {
  calls_.push_back({"authenticate", "", 0, 0.0});
  Queue(std::move(done));
}

void FakeGameServices::ReportScore(int64_t score, const std::string& leaderboardId, Completion done) {
  calls_.push_back({"score", leaderboardId, score, 0.0});
  Queue(std::move(done));
}

void FakeGameServices::ReportProgress(const std::string& achievementId, double percent, Completion done) {
  calls_.push_back({"progress", achievementId, 0, percent});
  Queue(std::move(done));
}

void FakeGameServices::ShowAchievements() { calls_.push_back({"showAchievements", "", 0, 0.0}); }

void FakeGameServices::ShowLeaderboard() { calls_.push_back({"showLeaderboard", "", 0, 0.0}); }

void FakeGameServices::Queue(Completion done) {
  // A call without a completion is still logged, but leaves nothing to wait for.
  if (!done) return;
  // The outcome is fixed here, so changing succeed later does not affect completions already
  // waiting.
  pending_.push_back({std::move(done), succeed, delayPolls < 1 ? 1 : delayPolls});
}

void FakeGameServices::Poll() {
  std::deque<Pending> still;
  std::vector<Pending> due;
  for (auto& p : pending_) {
    if (--p.pollsLeft <= 0) {
      due.push_back(std::move(p));
    } else {
      still.push_back(std::move(p));
    }
  }
  // The waiting list is replaced before any completion runs, so a completion may make a new call;
  // its own completion then waits for a later Poll.
  pending_ = std::move(still);
  for (auto& p : due) p.done(p.success);
}

std::vector<FakeGameServices::Call> FakeGameServices::CallsOf(const std::string& kind) const {
  std::vector<Call> out;
  for (const auto& c : calls_) {
    if (c.kind == kind) out.push_back(c);
  }
  return out;
}

}  // namespace engine
