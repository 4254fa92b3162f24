// Goal 3: the whole program from outside. Cold start to the first presented frame
// (`--frames 1`), under /usr/bin/time -v, alternated with a bare SDL window presenting
// once on the same driver; medians of the runs. Every start gets a fresh cache folder of
// its own, the bare window's too; a second start gets a copy of the folder a first one
// left. (Memory is measured over a whole session: session_bench.cpp.)
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/goal_table.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A negative value means no figure. seconds stays -1 when the program could not be started or did
// not exit with 0, and Measure3 tests for that.
struct Measure {
  double seconds = -1.0;
  double megabytes = -1.0;
};

// Runs `args` under /usr/bin/time -v with the given driver and cache folder.
Measure RunTimed(const std::vector<std::string>& args, const std::string& driver, const fs::path& cache,
                 const fs::path& report) {
  // The report goes to a file through -o, because the child's stderr is sent to /dev/null below.
  std::vector<std::string> argv = {"/usr/bin/time", "-v", "-o", report.string()};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<std::string> env;
  // Inherited SDL settings would change what is measured, and a second XDG_CACHE_HOME would leave
  // it open which one counts, so both are dropped before the run's own values are added.
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string kv = *e;
    if (kv.rfind("SDL_", 0) == 0 || kv.rfind("XDG_CACHE_HOME=", 0) == 0) continue;
    env.push_back(kv);
  }
  env.push_back("SDL_VIDEODRIVER=" + driver);
  env.push_back("SDL_RENDER_DRIVER=software");
  env.push_back("SDL_AUDIODRIVER=dummy");
  env.push_back("XDG_CACHE_HOME=" + cache.string());
  // These point into the strings of argv and env, so both lists must be complete by now: a later
  // push_back could move the strings and leave the pointers dangling. posix_spawn finds the end of
  // each array by its nullptr.
  std::vector<char*> cargv, cenv;
  for (auto& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  for (auto& e : env) cenv.push_back(e.data());
  cenv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  Measure m;
  // The clock runs from before the spawn to after the wait, so process start, exit and the time
  // wrapper itself are in the figure, for the bare window and the game alike.
  const auto t0 = Clock::now();
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, cargv[0], &actions, nullptr, cargv.data(), cenv.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return m;
  int status = 0;
  waitpid(pid, &status, 0);
  const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
  // time passes on the exit status of the program it ran, so a failure of that program ends up
  // here too.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return m;
  std::ifstream in(report);
  std::string line;
  while (std::getline(in, line)) {
    const std::string key = "Maximum resident set size (kbytes): ";
    const size_t at = line.find(key);
    // The key is searched for within the line because time indents its report. A line ending in
    // 51200 gives 50.0 MB.
    if (at != std::string::npos) m.megabytes = std::stod(line.substr(at + key.size())) / 1024.0;
  }
  // Set last, from the time taken before the report was parsed, so a value of 0 or more means a
  // run that finished.
  m.seconds = wall;
  return m;
}

// Filled together, once all three starts of a round have succeeded, so the lists stay equally
// long.
struct Figures {
  std::vector<double> bare, first, second;
};

// A round runs the bare window, a first start and a second start back to back, so a slow spell of
// the machine tends to hit all three. The medians are then compared as ratios: with a bare median
// of 40 ms and a startLimit of 1.5, a start may take 60 ms.
void Measure3(benchmark::State& state, const std::string& driver, double startLimit) {
  const fs::path work = fs::temp_directory_path() / ("tolvarin-bench-start-" + std::to_string(getpid()));
  fs::create_directories(work);
  const fs::path report = work / "time.txt";
  const std::vector<std::string> bare = {TOLVARIN_BARE_WINDOW};
  Figures f;
  bool ok = true;
  int round = 0;
  for (auto _ : state) {
    const std::string n = std::to_string(round++);
    const fs::path bareCache = work / ("cache-bare-" + n), firstCache = work / ("cache-first-" + n);
    const fs::path secondCache = work / ("cache-second-" + n);
    // Shared by the round's two game starts, so the second also finds whatever the first saved
    // here, not just its cache.
    const fs::path data = work / ("data-" + n);
    fs::create_directories(bareCache);
    fs::create_directories(firstCache);
    const std::vector<std::string> game = {TOLVARIN_PROGRAM, "--frames", "1", "--data-dir", data.string(),
                                           "--seed", "1"};
    const Measure b = RunTimed(bare, driver, bareCache, report);
    const Measure first = RunTimed(game, driver, firstCache, report);  // empty cache
    std::error_code copied;
    // The recursive copy creates secondCache itself, which is why it is not made above with the
    // other two.
    fs::copy(firstCache, secondCache, fs::copy_options::recursive, copied);
    const Measure second = RunTimed(game, driver, secondCache, report);  // what a first start left
    if (b.seconds < 0.0 || first.seconds < 0.0 || second.seconds < 0.0) {
      // Leaves the loop instead of returning, so the work folder is still removed before the error
      // is reported.
      ok = false;
      break;
    }
    f.bare.push_back(b.seconds);
    f.first.push_back(first.seconds);
    f.second.push_back(second.seconds);
    // The benchmark's own time column shows the first start; the bare window and the second start
    // appear as counters.
    state.SetIterationTime(first.seconds);
  }
  std::error_code ec;
  fs::remove_all(work, ec);
  if (!ok) {
    state.SkipWithError("a program did not run to its end (is /usr/bin/time installed?)");
    return;
  }
  const double b = bench::Median(f.bare), s1 = bench::Median(f.first), s2 = bench::Median(f.second);
  state.counters["bare_s"] = b;
  state.counters["first_s"] = s1;
  state.counters["second_s"] = s2;
  auto& table = bench::GoalTable::Instance();
  const std::string floor = " (bare window)";
  table.AtMost("3 cold start, first, " + driver, bench::Fixed(s1 * 1e3, 1, "ms"), bench::Fixed(b * 1e3, 1, "ms") + floor,
               s1 / b, startLimit);
  table.AtMost("3 cold start, second, " + driver, bench::Fixed(s2 * 1e3, 1, "ms"),
               bench::Fixed(b * 1e3, 1, "ms") + floor, s2 / b, startLimit);
}

void BM_Goal3_Offscreen(benchmark::State& state) { Measure3(state, "offscreen", 1.5); }
void BM_Goal3_Dummy(benchmark::State& state) { Measure3(state, "dummy", 3.0); }
BENCHMARK(BM_Goal3_Offscreen)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Goal3_Dummy)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
