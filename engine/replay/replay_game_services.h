#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/replay/replay_data.h"
#include "engine/services.h"

namespace engine {

// The game-services client as a recording or a replay sees it. Recording, it passes
// every call to the real client and notes in which frame each answer reached the game;
// replaying, it asks nothing of any device and hands the game the recorded answers in
// the recorded frames.
class ReplayGameServices : public GameServices {
 public:
  using Note = std::function<void(const ReplayEvent&)>;
  // Recording: `inner` answers, `note` writes each answer down.
  ReplayGameServices(GameServices* inner, Note note) : inner_(inner), note_(std::move(note)) {}
  // Replaying.
  ReplayGameServices() = default;

  void Activate() override;
  void Authenticate(Completion done) override;
  void ReportScore(int64_t score, const std::string& leaderboardId, Completion done) override;
  void ReportProgress(const std::string& achievementId, double percent, Completion done) override;
  void ShowAchievements() override;
  void ShowLeaderboard() override;
  void Poll() override;

  // Replaying: the answers of this frame, delivered at its Poll.
  void SetDue(std::vector<ReplayEvent> due) { due_ = std::move(due); }
  // Replaying: an answer arrived for a call the replay never made.
  bool strayAnswer() const { return stray_; }

 private:
  Completion Keep(Completion done);
  GameServices* inner_ = nullptr;
  Note note_;
  int nextCall_ = 0;
  std::map<int, Completion> waiting_;
  std::vector<ReplayEvent> due_;
  bool stray_ = false;
};

}  // namespace engine
