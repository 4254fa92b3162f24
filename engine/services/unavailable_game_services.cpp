/*
 * Answers each game-services call with failure, but never from inside the call itself. Fail queues
 * the completion, and Poll later runs the queued ones with false, in the order they were asked
 * for, so callers get no answer unless Poll is called.
 */
#include "engine/services/unavailable_game_services.h"

#include <utility>

namespace engine {

void UnavailableGameServices::Fail(Completion done) {
  if (!told_) {
    told_ = true;
    platform_->Log("game services are not available");
  }
  // Empty completions are dropped here, so Poll can call each queued one untested.
  if (done) pending_.push_back(std::move(done));
}

void UnavailableGameServices::Activate() { Fail({}); }
void UnavailableGameServices::Authenticate(Completion done) { Fail(std::move(done)); }
void UnavailableGameServices::ReportScore(int64_t, const std::string&, Completion done) { Fail(std::move(done)); }
void UnavailableGameServices::ReportProgress(const std::string&, double, Completion done) { Fail(std::move(done)); }
void UnavailableGameServices::ShowAchievements() { Fail({}); }
void UnavailableGameServices::ShowLeaderboard() { Fail({}); }

void UnavailableGameServices::Poll() {
  // A completion may start another call; only the ones queued before this poll run now.
  std::deque<Completion> due;
  due.swap(pending_);
  for (Completion& done : due) done(false);
}

}  // namespace engine
