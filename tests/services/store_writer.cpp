// For the kill campaign (scripts/kill-campaign.sh): writes the preference store or the
// game-services file as fast as it can, saying on stdout which write has reached the
// disk, until it is killed; then checks, as the next start reads them, that the store is
// whole and holds every write that was acknowledged.
//   tolvarin_store_writer write prefs|services DIR
//   tolvarin_store_writer check prefs|services DIR LAST   (LAST: the last number printed, or -1)
// check exits 0 when nothing was lost, 1 with one line saying what was.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/file_preferences.h"
#include "engine/services/local_game_services.h"

namespace {

constexpr int kSpreadKeys = 40;  // keys written in turn, so every write has all of them

std::string PrefsPath(const std::string& dir) { return dir + "/preferences.json"; }
std::string ServicesPath(const std::string& dir) { return dir + "/" + engine::LocalGameServices::kFileName; }
std::string Key(int i) { return "key" + std::to_string(i % kSpreadKeys); }
std::string AchievementOf(int i) { return "ach" + std::to_string(i % kSpreadKeys); }

void Acknowledge(int i) {
  std::printf("%d\n", i);
  std::fflush(stdout);
}

int WritePrefs(const std::string& dir) {
  engine::FilePreferences p(PrefsPath(dir));
  for (int i = p.GetInt("counter", -1) + 1;; ++i) {
    p.SetFloat(Key(i), static_cast<float>(i));
    p.SetInt("counter", i);
    if (!p.lastWriteOk()) return 1;
    Acknowledge(i);
  }
}

int WriteServices(const std::string& dir) {
  bool ok = true;
  engine::LocalGameServices s(ServicesPath(dir), [](const std::string&) {});
  auto done = [&ok](bool r) { ok = ok && r; };
  int start = 0;
  if (auto it = s.bests().find("lb"); it != s.bests().end()) start = static_cast<int>(it->second.score) + 1;
  for (int i = start;; ++i) {
    s.ReportProgress(AchievementOf(i), static_cast<double>(i % 100 + 1) / 100.0 * 100.0, done);
    s.ReportScore(i, "lb", done);
    // Acknowledged once written: the completions run after the write.
    s.Flush();
    s.Poll();
    if (!ok) return 1;
    Acknowledge(i);
  }
}

int Lost(const std::string& what) {
  std::printf("lost: %s\n", what.c_str());
  return 1;
}

int CheckPrefs(const std::string& dir, int last) {
  engine::FilePreferences p(PrefsPath(dir));
  if (!p.openProblem().empty()) return Lost(p.openProblem());
  const int counter = p.GetInt("counter", -1);
  // The write in flight may or may not have landed; nothing acknowledged may be missing.
  if (counter < last || counter > last + 1) {
    return Lost("counter " + std::to_string(counter) + " after acknowledged write " + std::to_string(last));
  }
  for (int i = std::max(0, counter - kSpreadKeys + 2); i <= counter; ++i) {
    if (p.GetFloat(Key(i), -1.0f) != static_cast<float>(i)) return Lost(Key(i) + " is not " + std::to_string(i));
  }
  // The oldest key is the next write's: the one in flight may have reached it.
  const int oldest = counter - kSpreadKeys + 1;
  const float v = p.GetFloat(Key(oldest), -1.0f);
  if (oldest >= 0 && v != static_cast<float>(oldest) && v != static_cast<float>(counter + 1)) {
    return Lost(Key(oldest) + " is neither " + std::to_string(oldest) + " nor " + std::to_string(counter + 1));
  }
  return 0;
}

int CheckServices(const std::string& dir, int last) {
  engine::LocalGameServices s(ServicesPath(dir), [](const std::string&) {});
  if (!s.setAside().empty()) return Lost("the file was set aside as " + s.setAside());
  auto it = s.bests().find("lb");
  const int best = it == s.bests().end() ? -1 : static_cast<int>(it->second.score);
  // The score is written after its achievement: both belong to the same write number.
  if (best < last || best > last + 1) {
    return Lost("best " + std::to_string(best) + " after acknowledged write " + std::to_string(last));
  }
  for (int i = std::max(0, best - kSpreadKeys + 1); i <= best; ++i) {
    auto a = s.achievements().find(AchievementOf(i));
    if (a == s.achievements().end() || a->second.percent <= 0.0) return Lost(AchievementOf(i) + " is missing");
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: tolvarin_store_writer write|check prefs|services DIR [LAST]\n");
    return 2;
  }
  const std::string mode = argv[1], store = argv[2], dir = argv[3];
  if (store != "prefs" && store != "services") return 2;
  if (mode == "write") return store == "prefs" ? WritePrefs(dir) : WriteServices(dir);
  if (mode != "check" || argc < 5) return 2;
  const int last = std::atoi(argv[4]);
  return store == "prefs" ? CheckPrefs(dir, last) : CheckServices(dir, last);
}
