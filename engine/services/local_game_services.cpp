/*
 * Keeps one player's best scores and achievement percents in memory and mirrors them to a JSON
 * file through a background writer. A report that improves on now_ builds a changed copy, and Save
 * makes it the state and marks it unsent. The next Poll or Flush hands the whole state to the
 * writer as one numbered snapshot, held in inFlight_ until its outcome arrives and Settle updates
 * onDisk_ or rolls now_ back. Completions wait in waiting_ for their snapshot, then move to
 * pending_, which Poll alone runs. Nothing here locks, so calls must come from one thread, and
 * Poll must be called regularly.
 */
#include "engine/services/local_game_services.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <limits>
#include <optional>
#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/atomic_file.h"
#include "engine/damaged_store.h"
#include "engine/json_reader.h"

namespace engine {

namespace {

constexpr int kFormatVersion = 1;
// Four-digit years only, so every date written reads back.
constexpr int64_t kFirstDate = 0;                 // 1970-01-01T00:00:00Z
constexpr int64_t kLastDate = 253402300799;       // 9999-12-31T23:59:59Z

// Thrown inside Load's try block, where the catch treats the whole file as unreadable.
[[noreturn]] void Bad(const std::string& where, const std::string& what) {
  throw std::runtime_error(where + " " + what);
}

int64_t ClampDate(int64_t t) { return std::clamp(t, kFirstDate, kLastDate); }

}  // namespace

// The writer must exist before Load, which may write a repaired file at once. Load may also call
// `log` and `report`, so both must be usable during construction. With an empty path writer_ stays
// null, and the methods that use it test for that or run only when it is set.
LocalGameServices::LocalGameServices(std::string path, Log log, Clock clock, WriteReport report)
    : path_(std::move(path)), log_(std::move(log)), clock_(std::move(clock)), report_(std::move(report)) {
  if (!path_.empty()) writer_ = std::make_unique<SaveWriter>(path_);
  Load();
}

// The flush can still call the log and the write report, so what they refer to must outlive this
// object. Completions it makes due are dropped, since no Poll follows.
LocalGameServices::~LocalGameServices() { Flush(); }

int64_t LocalGameServices::SystemClock() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// Clamping keeps the year at four digits and the result at exactly 20 characters, the length
// ParseTimestamp demands. 0 gives "1970-01-01T00:00:00Z"; tm counts years from 1900 and months
// from 0.
std::string LocalGameServices::FormatTimestamp(int64_t unixSeconds) {
  std::time_t t = static_cast<std::time_t>(ClampDate(unixSeconds));
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[96];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

// Writes *unixSeconds only on success, so a caller's default survives a bad text.
bool LocalGameServices::ParseTimestamp(const std::string& text, int64_t* unixSeconds) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, used = 0;
  // Digits exactly where they belong: sscanf alone also takes signs and spaces.
  static constexpr const char* kShape = "dddd-dd-ddTdd:dd:ddZ";
  if (text.size() != 20) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    bool digit = text[i] >= '0' && text[i] <= '9';
    // Where the shape has 'd' a digit must stand, elsewhere the very same character.
    // "+026-12-29T23:40:12Z" has the right length but fails at its first character.
    if (kShape[i] == 'd' ? !digit : text[i] != kShape[i]) return false;
  }
  // %n is not counted among the 6 conversions and is set only once the final Z has matched, so
  // `used` is 20 for a complete match.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2dZ%n", &y, &mo, &d, &h, &mi, &s, &used) != 6 ||
      used != static_cast<int>(text.size())) {
    return false;
  }
  if (y < 1970 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59) return false;
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  // timegm reads the fields as UTC; mktime would shift them by the machine's time zone.
  int64_t t = static_cast<int64_t>(timegm(&tm));
  // timegm carries 31 April over into May; such a date is not one we wrote.
  if (FormatTimestamp(t) != text) return false;
  *unixSeconds = t;
  return true;
}

namespace {

using Problems = std::vector<std::string>;

// An entry's date, or 1970 with a note of the problem.
int64_t ReadDate(const nlohmann::json& entry, const char* key, const std::string& where, Problems& problems) {
  int64_t t = 0;
  auto it = entry.find(key);
  if (it == entry.end() || !it->is_string() || !LocalGameServices::ParseTimestamp(it->get<std::string>(), &t)) {
    problems.push_back(where + " is not a date from 1970 to 9999 like \"2026-12-29T23:40:12Z\"; 1970 is taken");
    return 0;
  }
  return t;
}

std::map<std::string, LocalGameServices::Best> ReadBests(const nlohmann::json& boards, Problems& problems) {
  std::map<std::string, LocalGameServices::Best> bests;
  if (!boards.is_object()) {
    problems.push_back("\"leaderboards\" is not an object");
    return bests;
  }
  for (const auto& item : boards.items()) {
    std::string where = "leaderboard \"" + item.key() + "\"";
    const nlohmann::json& entry = item.value();
    // The bounds are those of int64_t itself, so a negative score is as valid as a positive one.
    // The result is tested for presence, not for its value, so a score of 0 is kept.
    auto score = entry.is_object() && entry.contains("score")
                     ? JsonReader::ToInteger(entry["score"], std::numeric_limits<int64_t>::min(),
                                             std::numeric_limits<int64_t>::max())
                     : std::nullopt;
    if (!score) {
      problems.push_back(where + " has no whole-number score of 64 bits");
      continue;
    }
    LocalGameServices::Best b;
    b.score = *score;
    b.postedAt = ReadDate(entry, "date", where + " date", problems);
    bests[item.key()] = b;
  }
  return bests;
}

std::map<std::string, LocalGameServices::Achievement> ReadAchievements(const nlohmann::json& list,
                                                                        Problems& problems) {
  std::map<std::string, LocalGameServices::Achievement> achievements;
  if (!list.is_object()) {
    problems.push_back("\"achievements\" is not an object");
    return achievements;
  }
  for (const auto& item : list.items()) {
    std::string where = "achievement \"" + item.key() + "\"";
    const nlohmann::json& entry = item.value();
    // The order matters: indexing a const JSON object with a missing key is undefined, so
    // contains() has to come first. Both ends are allowed, 0 and 100.
    if (!entry.is_object() || !entry.contains("percent") || !entry["percent"].is_number() ||
        !(entry["percent"].get<double>() >= 0.0 && entry["percent"].get<double>() <= 100.0)) {
      problems.push_back(where + " has no percent from 0 to 100");
      continue;
    }
    LocalGameServices::Achievement a;
    a.percent = entry["percent"].get<double>();
    // Only an entry at 100 percent needs a date. At 99.9 an "unlocked" field is ignored without a
    // problem, and unlockedAt stays 0.
    if (a.unlocked()) a.unlockedAt = ReadDate(entry, "unlocked", where + " unlock date", problems);
    achievements[item.key()] = a;
  }
  return achievements;
}

}  // namespace

void LocalGameServices::Load() {
  if (path_.empty()) return;
  RemoveStaleTemporaries(path_);
  std::error_code ec;
  if (!std::filesystem::exists(path_, ec)) return;
  // Filled apart from now_, so an exception halfway through leaves the state empty rather than
  // half loaded.
  std::map<std::string, Achievement> achievements;
  std::map<std::string, Best> bests;
  std::vector<std::string> problems;
  std::string text;
  // One bad entry costs that entry (or its date) only; a file that is no such file at
  // all is set aside whole.
  try {
    text = JsonReader::ReadText(path_);
    nlohmann::json j = JsonReader::Parse(text, path_);
    if (!j.is_object()) Bad("the file", "is not a JSON object");
    // A file without a "version" is read as the current format; any other version counts as
    // unreadable as a whole.
    if (j.contains("version") && j["version"] != kFormatVersion) {
      Bad("\"version\"", "is " + j["version"].dump() + ", this build reads " + std::to_string(kFormatVersion));
    }
    if (j.contains("leaderboards")) bests = ReadBests(j["leaderboards"], problems);
    if (j.contains("achievements")) achievements = ReadAchievements(j["achievements"], problems);
  } catch (const std::exception& e) {
    DamagedStore damage(path_, "the saved game services", "empty");
    damage.Unreadable(e.what());
    TakeOver(damage);
    return;
  }
  now_.achievements = std::move(achievements);
  now_.bests = std::move(bests);
  // The good entries are the state to fall back on if a later write fails, including the repair
  // write below.
  onDisk_ = now_;
  if (problems.empty()) return;
  DamagedStore damage(path_, "the saved game services", "empty");
  damage.PartlyBad(problems, text);
  TakeOver(damage);
  // The good entries stay in memory for this run, but the file is left alone.
  if (!writable_) return;
  // Written back at once, so the next start reads the good entries without complaint.
  unsent_ = true;
  Flush();
}

void LocalGameServices::TakeOver(const DamagedStore& damage) {
  writable_ = damage.writable();
  setAside_ = damage.aside();
  log_(damage.message());
}

// Ids come from the caller and may hold invalid UTF-8, on which dump would throw by default; the
// replace handler puts U+FFFD in place of such bytes. The "unlocked" date is written under the
// same condition ReadAchievements uses to look for it.
std::string LocalGameServices::FileText(const Saved& saved) const {
  nlohmann::json j = nlohmann::json::object();
  j["version"] = kFormatVersion;
  nlohmann::json boards = nlohmann::json::object();
  for (const auto& [id, b] : saved.bests) boards[id] = {{"score", b.score}, {"date", FormatTimestamp(b.postedAt)}};
  nlohmann::json list = nlohmann::json::object();
  for (const auto& [id, a] : saved.achievements) {
    nlohmann::json entry = {{"percent", a.percent}};
    if (a.unlocked()) entry["unlocked"] = FormatTimestamp(a.unlockedAt);
    list[id] = entry;
  }
  j["leaderboards"] = boards;
  j["achievements"] = list;
  return j.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

// In memory the report succeeds at once. With a file that must not be touched it fails and `next`
// is dropped, so now_ does not show a value that cannot be kept. Otherwise nothing is written yet:
// further reports of the frame build on the new now_ and share its write.
void LocalGameServices::Save(Saved next, Completion done) {
  if (path_.empty()) {
    now_ = std::move(next);
    Finish(std::move(done), true);
    return;
  }
  if (!writable_) {
    if (report_) report_(false, "the file could not be read and is kept as it is");
    Finish(std::move(done), false);
    return;
  }
  now_ = std::move(next);
  unsent_ = true;
  if (done) waiting_.push_back({0, std::move(done)});
}

// The value may so far exist only in memory, so success cannot be promised yet. If 500 is on its
// way as snapshot 7, a report of 400 waits for 7 and shares its outcome. With nothing unsent or in
// flight it succeeds.
void LocalGameServices::Unchanged(Completion done) {
  if (!done) return;
  if (unsent_) {
    waiting_.push_back({0, std::move(done)});
  } else if (!inFlight_.empty()) {
    waiting_.push_back({inFlight_.rbegin()->first, std::move(done)});
  } else {
    Finish(std::move(done), true);
  }
}

// Relies on the writer's snapshot numbers growing and never being 0, since 0 marks a completion
// not yet handed over. unsent_ is set only when there is a path, so writer_ exists past the first
// test.
void LocalGameServices::HandOver() {
  if (!unsent_) return;
  unsent_ = false;
  const uint64_t snapshot = writer_->Write(FileText(now_));
  // The copy is what onDisk_ becomes if this write succeeds; now_ may have moved on by then.
  inFlight_[snapshot] = now_;
  for (Waiting& w : waiting_) {
    if (w.snapshot == 0) w.snapshot = snapshot;
  }
}

void LocalGameServices::TellOutcomes() {
  if (!writer_) return;
  for (const SaveWriter::Outcome& outcome : writer_->TakeOutcomes()) Settle(outcome);
}

// One outcome answers for its own snapshot and all older ones: with completions waiting on 3, 4
// and 0, the outcome of 4 finishes the first two and stops at the 0. After a failed write of 700
// over a stored 500, now_ has to return to 500, or a second report of 700 would look unchanged and
// be told it succeeded.
void LocalGameServices::Settle(const SaveWriter::Outcome& outcome) {
  if (report_) {
    report_(outcome.ok, outcome.why);
  } else if (!outcome.ok) {
    log_(path_ + ": cannot save the game services (" + outcome.why + ")");
  }
  // Looked up before the erase below, which removes this entry too.
  auto written = inFlight_.find(outcome.snapshot);
  if (outcome.ok && written != inFlight_.end()) onDisk_ = written->second;
  inFlight_.erase(inFlight_.begin(), inFlight_.upper_bound(outcome.snapshot));
  // Waiting in the order the snapshots were handed over; those not handed over yet last.
  while (!waiting_.empty() && waiting_.front().snapshot != 0 && waiting_.front().snapshot <= outcome.snapshot) {
    Finish(std::move(waiting_.front().done), outcome.ok);
    waiting_.pop_front();
  }
  // No newer write carries the failed reports: the state is the file's again, so
  // reporting the same again writes it anew.
  if (!outcome.ok && inFlight_.empty() && !unsent_) now_ = onDisk_;
}

// Hand over first, so the writer's flush covers the newest reports; collect outcomes last, when
// that write has one.
void LocalGameServices::Flush() {
  if (!writer_) return;
  HandOver();
  writer_->Flush();
  TellOutcomes();
}

// Queues the call instead of making it, so a caller is never re-entered from inside its own
// report. An empty completion is dropped here, which spares the callers a test.
void LocalGameServices::Finish(Completion done, bool success) {
  if (!done) return;
  pending_.push_back([done = std::move(done), success] { done(success); });
}

void LocalGameServices::Authenticate(Completion done) { Finish(std::move(done), true); }

void LocalGameServices::ReportScore(int64_t score, const std::string& leaderboardId, Completion done) {
  auto it = now_.bests.find(leaderboardId);
  // Higher is better; an equal score keeps the date it was first reached.
  if (it != now_.bests.end() && score <= it->second.score) {
    Unchanged(std::move(done));
    return;
  }
  // Changed on a copy, because Save may refuse it and now_ must then stay as it was. A board
  // without an entry takes any first score, even a negative one.
  Saved next = now_;
  next.bests[leaderboardId] = Best{score, ClampDate(clock_())};
  Save(std::move(next), std::move(done));
}

void LocalGameServices::ReportProgress(const std::string& achievementId, double percent, Completion done) {
  // NaN would slip through the steps below: clamp returns it unchanged and its comparison with the
  // old percent is false, so it would be stored as progress.
  if (std::isnan(percent)) {
    log_("achievement " + achievementId + ": progress is not a number; ignored");
    Finish(std::move(done), false);
    return;
  }
  // 130 becomes 100 and unlocks. Once an entry stands at 100 no clamped percent can exceed it, so
  // its unlock date is never rewritten.
  percent = std::clamp(percent, 0.0, 100.0);
  auto it = now_.achievements.find(achievementId);
  if (it != now_.achievements.end() && percent <= it->second.percent) {
    Unchanged(std::move(done));
    return;
  }
  Saved next = now_;
  Achievement& a = next.achievements[achievementId];
  a.percent = percent;
  if (a.unlocked()) a.unlockedAt = ClampDate(clock_());
  Save(std::move(next), std::move(done));
}

void LocalGameServices::ShowAchievements() {
  if (open_) {
    open_(Screen::Achievements);
  } else {
    log_("achievements: no screen to show them on");
  }
}

void LocalGameServices::ShowLeaderboard() {
  if (open_) {
    open_(Screen::Leaderboard);
  } else {
    log_("leaderboard: no screen to show it on");
  }
}

void LocalGameServices::Poll() {
  // The last frame's reports go out as one write; those written since are settled.
  if (writer_) {
    // Before the outcomes and completions, so reports made since the last Poll go out now. What a
    // completion reports further down waits for the next Poll or Flush.
    HandOver();
    TellOutcomes();
  }
  // A completion may make another call; that one waits for the next poll.
  std::deque<std::function<void()>> due;
  // The swap also protects the loop: a completion may push to pending_, and push_back invalidates
  // a deque's iterators.
  due.swap(pending_);
  for (auto& run : due) run();
}

}  // namespace engine
