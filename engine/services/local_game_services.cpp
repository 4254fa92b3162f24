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
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/atomic_file.h"

namespace engine {

namespace {

constexpr int kFormatVersion = 1;

[[noreturn]] void Bad(const std::string& where, const std::string& what) {
  throw std::runtime_error(where + " " + what);
}

int64_t ReadDate(const nlohmann::json& j, const std::string& where) {
  int64_t t = 0;
  if (!j.is_string() || !LocalGameServices::ParseTimestamp(j.get<std::string>(), &t)) {
    Bad(where, "is not a date like \"2026-12-29T23:40:12Z\"");
  }
  return t;
}

}  // namespace

LocalGameServices::LocalGameServices(std::string path, Log log, Clock clock)
    : path_(std::move(path)), log_(std::move(log)), clock_(std::move(clock)) {
  Load();
}

int64_t LocalGameServices::SystemClock() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

std::string LocalGameServices::FormatTimestamp(int64_t unixSeconds) {
  std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

bool LocalGameServices::ParseTimestamp(const std::string& text, int64_t* unixSeconds) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, used = 0;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2dZ%n", &y, &mo, &d, &h, &mi, &s, &used) != 6 ||
      used != static_cast<int>(text.size()) || text.size() != 20) {
    return false;
  }
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60) return false;
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  *unixSeconds = static_cast<int64_t>(timegm(&tm));
  return true;
}

void LocalGameServices::Load() {
  std::error_code ec;
  if (!std::filesystem::exists(path_, ec)) return;
  std::map<std::string, Achievement> achievements;
  std::map<std::string, Best> bests;
  try {
    std::ifstream in(path_, std::ios::binary);
    if (!in) throw std::runtime_error("cannot be opened");
    std::stringstream buffer;
    buffer << in.rdbuf();
    nlohmann::json j = nlohmann::json::parse(buffer.str());
    if (!j.is_object()) Bad("the file", "is not a JSON object");
    if (j.contains("version") && j["version"] != kFormatVersion) {
      Bad("\"version\"", "is " + j["version"].dump() + ", this build reads " + std::to_string(kFormatVersion));
    }
    if (j.contains("leaderboards")) {
      const nlohmann::json& boards = j["leaderboards"];
      if (!boards.is_object()) Bad("\"leaderboards\"", "is not an object");
      for (const auto& [id, entry] : boards.items()) {
        std::string where = "leaderboard \"" + id + "\"";
        if (!entry.is_object()) Bad(where, "is not an object");
        if (!entry.contains("score") || !entry["score"].is_number_integer()) Bad(where, "has no whole-number score");
        Best b;
        b.score = entry["score"].get<int64_t>();
        b.postedAt = ReadDate(entry.value("date", nlohmann::json()), where + " date");
        bests[id] = b;
      }
    }
    if (j.contains("achievements")) {
      const nlohmann::json& list = j["achievements"];
      if (!list.is_object()) Bad("\"achievements\"", "is not an object");
      for (const auto& [id, entry] : list.items()) {
        std::string where = "achievement \"" + id + "\"";
        if (!entry.is_object()) Bad(where, "is not an object");
        if (!entry.contains("percent") || !entry["percent"].is_number()) Bad(where, "has no percent");
        Achievement a;
        a.percent = entry["percent"].get<double>();
        if (!(a.percent >= 0.0 && a.percent <= 100.0)) Bad(where, "percent is not between 0 and 100");
        if (a.unlocked()) a.unlockedAt = ReadDate(entry.value("unlocked", nlohmann::json()), where + " unlock date");
        achievements[id] = a;
      }
    }
  } catch (const std::exception& e) {
    std::string aside = UnusedAsideName(path_);
    std::filesystem::rename(path_, aside, ec);
    if (ec) {
      // Leave it where it is and write nothing over it: the player's records may be in it.
      writable_ = false;
      log_(path_ + ": cannot read the saved game services (" + e.what() + ") nor move it aside (" + ec.message() +
           "); nothing new will be saved over it");
    } else {
      setAside_ = aside;
      log_(path_ + ": cannot read the saved game services (" + e.what() + "); moved to " + aside +
           " and started empty");
    }
    return;
  }
  achievements_ = std::move(achievements);
  bests_ = std::move(bests);
}

bool LocalGameServices::Save(const std::map<std::string, Achievement>& achievements,
                             const std::map<std::string, Best>& bests) {
  if (!writable_) return false;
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
  if (!WriteFileAtomically(path_, j.dump(1) + "\n", &why)) {
    log_(path_ + ": cannot save the game services (" + why + ")");
    return false;
  }
  return true;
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
  next[leaderboardId] = Best{score, clock_()};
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
  if (a.unlocked()) a.unlockedAt = clock_();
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
