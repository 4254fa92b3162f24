// The local game-services file: whatever it holds, what the client takes from it writes
// and reads back the same, and the second opening has nothing to complain about.
#include "engine/services/local_game_services.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

bool Same(const engine::LocalGameServices& a, const engine::LocalGameServices& b) {
  if (a.bests().size() != b.bests().size() || a.achievements().size() != b.achievements().size()) return false;
  for (const auto& [id, best] : a.bests()) {
    auto it = b.bests().find(id);
    if (it == b.bests().end() || it->second.score != best.score || it->second.postedAt != best.postedAt) return false;
  }
  for (const auto& [id, ach] : a.achievements()) {
    auto it = b.achievements().find(id);
    if (it == b.achievements().end() || it->second.percent != ach.percent || it->second.unlockedAt != ach.unlockedAt) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string dir = fuzz::FreshFolder("services");
  std::string path = dir + "/" + engine::LocalGameServices::kFileName;
  fuzz::WriteFile(path, fuzz::Text(data, size));
  std::vector<std::string> log;
  auto note = [&](const std::string& line) { log.push_back(line); };
  auto clock = [] { return int64_t{1798500000}; };
  engine::LocalGameServices first(path, note, clock);
  log.clear();
  engine::LocalGameServices second(path, note, clock);
  if (!log.empty() || !Same(first, second)) std::abort();
  // A report on top of it reads back too.
  bool ok = false;
  second.ReportScore(42, "fuzz.board", [&](bool success) { ok = success; });
  second.Flush();
  second.Poll();
  engine::LocalGameServices third(path, note, clock);
  if (ok && (!log.empty() || !Same(second, third))) std::abort();
  return 0;
}
