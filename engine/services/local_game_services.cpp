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

[[noreturn]] void Bad(const std::string& where, const std::string& what) {
  throw std::runtime_error(where + " " + what);
}

int64_t ClampDate(int64_t t) { return std::clamp(t, kFirstDate, kLastDate); }

}  // namespace

LocalGameServices::LocalGameServices(std::string path, Log log, Clock clock, WriteReport report)
    : path_(std::move(path)), log_(std::move(log)), clock_(std::move(clock)), report_(std::move(report)) {
  Load();
}

int64_t LocalGameServices::SystemClock() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

std::string LocalGameServices::FormatTimestamp(int64_t unixSeconds) {
  std::time_t t = static_cast<std::time_t>(ClampDate(unixSeconds));
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[96];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

bool LocalGameServices::ParseTimestamp(const std::string& text, int64_t* unixSeconds) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, used = 0;
  // Digits exactly where they belong: sscanf alone also takes signs and spaces.
  static constexpr const char* kShape = "dddd-dd-ddTdd:dd:ddZ";
  if (text.size() != 20) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    bool digit = text[i] >= '0' && text[i] <= '9';
    if (kShape[i] == 'd' ? !digit : text[i] != kShape[i]) return false;
  }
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
    if (!entry.is_object() || !entry.contains("percent") || !entry["percent"].is_number() ||
        !(entry["percent"].get<double>() >= 0.0 && entry["percent"].get<double>() <= 100.0)) {
      problems.push_back(where + " has no percent from 0 to 100");
      continue;
    }
    LocalGameServices::Achievement a;
    a.percent = entry["percent"].get<double>();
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
  achievements_ = std::move(achievements);
  bests_ = std::move(bests);
  if (problems.empty()) return;
  DamagedStore damage(path_, "the saved game services", "empty");
  damage.PartlyBad(problems, text);
  TakeOver(damage);
  if (writable_) Save(achievements_, bests_);
}

void LocalGameServices::TakeOver(const DamagedStore& damage) {
  writable_ = damage.writable();
  setAside_ = damage.aside();
  log_(damage.message());
}

bool LocalGameServices::Save(const std::map<std::string, Achievement>& achievements,
                             const std::map<std::string, Best>& bests) {
  if (path_.empty()) return true;
  if (!writable_) {
    if (report_) report_(false, "the file could not be read and is kept as it is");
    return false;
  }
  nlohmann::json j = nlohmann::json::object();
  j["version"] = kFormatVersion;
  nlohmann::json boards = nlohmann::json::object();
  for (const auto& [id, b] : bests) boards[id] = {{"score", b.score}, {"date", FormatTimestamp(b.postedAt)}};
  nlohmann::json list = nlohmann::json::object();
  for (const auto& [id, a] : achievements) {
    nlohmann::json entry = {{"percent", a.percent}};
    if (a.unlocked()) entry["unlocked"] = FormatTimestamp(a.unlockedAt);
    list[id] = entry;
  }
  j["leaderboards"] = boards;
  j["achievements"] = list;
  std::string why;
  bool ok = WriteFileAtomically(path_, j.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n", &why);
  if (report_) {
    report_(ok, why);
  } else if (!ok) {
    log_(path_ + ": cannot save the game services (" + why + ")");
  }
  return ok;
}

void LocalGameServices::Finish(Completion done, bool success) {
  if (!done) return;
  pending_.push_back([done = std::move(done), success] { done(success); });
}

void LocalGameServices::Authenticate(Completion done) { Finish(std::move(done), true); }

void LocalGameServices::ReportScore(int64_t score, const std::string& leaderboardId, Completion done) {
  auto it = bests_.find(leaderboardId);
  // Higher is better; an equal score keeps the date it was first reached.
  if (it != bests_.end() && score <= it->second.score) {
    Finish(std::move(done), true);
    return;
  }
  std::map<std::string, Best> next = bests_;
  next[leaderboardId] = Best{score, ClampDate(clock_())};
  bool ok = Save(achievements_, next);
  if (ok) bests_ = std::move(next);
  Finish(std::move(done), ok);
}

void LocalGameServices::ReportProgress(const std::string& achievementId, double percent, Completion done) {
  if (std::isnan(percent)) {
    log_("achievement " + achievementId + ": progress is not a number; ignored");
    Finish(std::move(done), false);
    return;
  }
  percent = std::clamp(percent, 0.0, 100.0);
  auto it = achievements_.find(achievementId);
  if (it != achievements_.end() && percent <= it->second.percent) {
    Finish(std::move(done), true);
    return;
  }
  std::map<std::string, Achievement> next = achievements_;
  Achievement& a = next[achievementId];
  a.percent = percent;
  if (a.unlocked()) a.unlockedAt = ClampDate(clock_());
  bool ok = Save(next, bests_);
  if (ok) achievements_ = std::move(next);
  Finish(std::move(done), ok);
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
  // A completion may make another call; that one waits for the next poll.
  std::deque<std::function<void()>> due;
  due.swap(pending_);
  for (auto& run : due) run();
}

}  // namespace engine
