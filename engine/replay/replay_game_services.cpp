/*
 * Numbers each call that takes a completion, from 0 up, and uses the number to tie an answer to
 * its completion. Recording wraps the completion, so the answer is noted before the game hears it.
 * Replaying keeps it in a map until Poll finds its number among the answers given by SetDue. The
 * numbers agree only if the replay makes its calls in the recorded order.
 */
#include "engine/replay/replay_game_services.h"

namespace engine {

GameServices::Completion ReplayGameServices::Keep(Completion done) {
  const int call = nextCall_++;
  if (inner_ == nullptr) {
    waiting_[call] = std::move(done);
    return {};
  }
  return [this, call, done = std::move(done)](bool success) {
    ReplayEvent e;
    e.kind = ReplayEvent::Kind::ServiceDone;
    e.id = call;
    e.value = success ? 1 : 0;
    if (note_) note_(e);
    if (done) done(success);
  };
}

void ReplayGameServices::Activate() {
  if (inner_ != nullptr) inner_->Activate();
}

void ReplayGameServices::Authenticate(Completion done) {
  Completion kept = Keep(std::move(done));
  if (inner_ != nullptr) inner_->Authenticate(std::move(kept));
}

void ReplayGameServices::ReportScore(int64_t score, const std::string& leaderboardId, Completion done) {
  Completion kept = Keep(std::move(done));
  if (inner_ != nullptr) inner_->ReportScore(score, leaderboardId, std::move(kept));
}

void ReplayGameServices::ReportProgress(const std::string& achievementId, double percent, Completion done) {
  Completion kept = Keep(std::move(done));
  if (inner_ != nullptr) inner_->ReportProgress(achievementId, percent, std::move(kept));
}

// A replay opens no screens: nobody is there to close them.
void ReplayGameServices::ShowAchievements() {
  if (inner_ != nullptr) inner_->ShowAchievements();
}

void ReplayGameServices::ShowLeaderboard() {
  if (inner_ != nullptr) inner_->ShowLeaderboard();
}

void ReplayGameServices::Poll() {
  if (inner_ != nullptr) {
    inner_->Poll();
    return;
  }
  // Moved out first, so a completion that calls back into this object cannot change the list being
  // walked.
  std::vector<ReplayEvent> due = std::move(due_);
  due_.clear();
  for (const ReplayEvent& e : due) {
    auto it = waiting_.find(e.id);
    if (it == waiting_.end()) {
      stray_ = true;
      continue;
    }
    Completion done = std::move(it->second);
    // Erased before the call, so a second answer with the same number counts as stray.
    waiting_.erase(it);
    if (done) done(e.value != 0);
  }
}

}  // namespace engine
