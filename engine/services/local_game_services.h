#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/save_writer.h"
#include "engine/services.h"

namespace engine {

class DamagedStore;

// A game-services client that lives on this machine: one local player, always signed in,
// best scores and achievement progress kept in a small JSON file in the data folder.
//
// The reports of a frame go out as one write at the next Poll, made off the game thread
// (SaveWriter), and a report's completion waits for that write, so it tells the truth:
// false when the file could not be written. The new values show at once; a write that
// fails puts back what the file holds (unless a newer write is on its way), so a retry
// writes again. Completions run in a Poll after the call, never inside it.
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
  // Told after every write whether it reached the disk, and if not the system's reason;
  // in Poll or Flush, on the game's thread.
  using WriteReport = std::function<void(bool ok, const std::string& why)>;

  static constexpr const char* kFileName = "game_services.json";

  // An empty path keeps everything in memory only: nothing is read or written.
  LocalGameServices(std::string path, Log log, Clock clock = SystemClock, WriteReport report = {});
  // Writes what is pending first (see Flush).
  ~LocalGameServices() override;

  void Activate() override {}
  void Authenticate(Completion done) override;
  void ReportScore(int64_t score, const std::string& leaderboardId, Completion done) override;
  void ReportProgress(const std::string& achievementId, double percent, Completion done) override;
  void ShowAchievements() override;
  void ShowLeaderboard() override;
  void Poll() override;
  // Writes every report made so far before it returns and tells the write reports; the
  // completions are due then and run in the next Poll.
  void Flush();

  // Who draws the built-in screens; without one, Show* only logs.
  void SetScreenOpener(std::function<void(Screen)> open) { open_ = std::move(open); }

  const std::string& path() const { return path_; }
  const std::map<std::string, Achievement>& achievements() const { return now_.achievements; }
  const std::map<std::string, Best>& bests() const { return now_.bests; }
  // Where an unreadable file was moved at start-up, or "".
  const std::string& setAside() const { return setAside_; }

  static int64_t SystemClock();
  // "2026-12-29T23:40:12Z" and back, years 1970 to 9999 (Format clamps to them); Parse
  // is false for anything not in that form or outside those years.
  static std::string FormatTimestamp(int64_t unixSeconds);
  static bool ParseTimestamp(const std::string& text, int64_t* unixSeconds);

 private:
  struct Saved {
    std::map<std::string, Achievement> achievements;
    std::map<std::string, Best> bests;
  };
  // A completion waiting for the write that carries its report (0: not handed over yet).
  struct Waiting {
    uint64_t snapshot;
    Completion done;
  };

  void Load();
  // Takes what became of a damaged file: where it went, whether it may be written over.
  void TakeOver(const DamagedStore& damage);
  // `next` becomes the state, to be written at the next Poll; `done` waits for that write.
  void Save(Saved next, Completion done);
  // A report that changes nothing: done once what is on its way is written.
  void Unchanged(Completion done);
  void HandOver();
  void TellOutcomes();
  void Settle(const SaveWriter::Outcome& outcome);
  std::string FileText(const Saved& saved) const;
  void Finish(Completion done, bool success);

  std::string path_;
  Log log_;
  Clock clock_;
  WriteReport report_;
  std::function<void(Screen)> open_;
  Saved now_;     // what the game reported, shown at once
  Saved onDisk_;  // what the last good write left in the file
  bool unsent_ = false;  // now_ holds reports not yet handed to the writer
  std::map<uint64_t, Saved> inFlight_;  // handed over, not yet known written
  std::deque<Waiting> waiting_;
  std::unique_ptr<SaveWriter> writer_;
  std::deque<std::function<void()>> pending_;
  std::string setAside_;
  bool writable_ = true;  // false when the file on disk could not be kept aside: it stays untouched
};

}  // namespace engine
