#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>

#include "engine/services.h"

namespace engine {

class DamagedStore;

// A game-services client that lives on this machine: one local player, always signed in,
// best scores and achievement progress kept in a small JSON file in the data folder.
//
// Every report is written before its completion is queued, so the completion tells the
// truth: false when the file could not be written (memory then keeps the old state, so a
// retry writes again). Completions run in the Poll after the call, never inside it.
// A file that cannot be read is moved aside under a new name and the client starts empty;
// a file with some bad entries keeps the rest (its original bytes are copied aside).
class LocalGameServices : public GameServices {
 public:
  enum class Screen { Achievements, Leaderboard };
  struct Achievement {
    double percent = 0.0;    // 0..100
    int64_t unlockedAt = 0;  // seconds since 1970 (UTC); 0 while locked
    bool unlocked() const { return percent >= 100.0; }
  };
  struct Best {
    int64_t score = 0;
    int64_t postedAt = 0;  // seconds since 1970 (UTC)
  };
  using Log = std::function<void(const std::string& line)>;
  using Clock = std::function<int64_t()>;  // seconds since 1970 (UTC)
  // Told after every write whether it reached the disk, and if not the system's reason.
  using WriteReport = std::function<void(bool ok, const std::string& why)>;

  static constexpr const char* kFileName = "game_services.json";

  // An empty path keeps everything in memory only: nothing is read or written.
  LocalGameServices(std::string path, Log log, Clock clock = SystemClock, WriteReport report = {});

  void Activate() override {}
  void Authenticate(Completion done) override;
  void ReportScore(int64_t score, const std::string& leaderboardId, Completion done) override;
  void ReportProgress(const std::string& achievementId, double percent, Completion done) override;
  void ShowAchievements() override;
  void ShowLeaderboard() override;
  void Poll() override;

  // Who draws the built-in screens; without one, Show* only logs.
  void SetScreenOpener(std::function<void(Screen)> open) { open_ = std::move(open); }

  const std::string& path() const { return path_; }
  const std::map<std::string, Achievement>& achievements() const { return achievements_; }
  const std::map<std::string, Best>& bests() const { return bests_; }
  // Where an unreadable file was moved at start-up, or "".
  const std::string& setAside() const { return setAside_; }

  static int64_t SystemClock();
  // "2026-12-29T23:40:12Z" and back, years 1970 to 9999 (Format clamps to them); Parse
  // is false for anything not in that form or outside those years.
  static std::string FormatTimestamp(int64_t unixSeconds);
  static bool ParseTimestamp(const std::string& text, int64_t* unixSeconds);

 private:
  void Load();
  // Takes what became of a damaged file: where it went, whether it may be written over.
  void TakeOver(const DamagedStore& damage);
  bool Save(const std::map<std::string, Achievement>& achievements, const std::map<std::string, Best>& bests);
  void Finish(Completion done, bool success);

  std::string path_;
  Log log_;
  Clock clock_;
  WriteReport report_;
  std::function<void(Screen)> open_;
  std::map<std::string, Achievement> achievements_;
  std::map<std::string, Best> bests_;
  std::deque<std::function<void()>> pending_;
  std::string setAside_;
  bool writable_ = true;  // false when the file on disk could not be kept aside: it stays untouched
};

}  // namespace engine
