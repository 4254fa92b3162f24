// tolvarin-sim: the real game scene on the headless backend, played by bots as fast as
// the machine goes, many runs at once; or a recording played back headless.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "engine/headless/headless_game.h"
#include "engine/replay/replay_file.h"
#include "sim/headless_replay.h"
#include "sim/progress_bar.h"
#include "sim/run_batch.h"
#include "sim/run_table.h"
#include "sim/sim_options.h"
#include "sim/sim_run.h"

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "tolvarin-sim: %s\n", message.c_str());
  return 1;
}

// Plays a recording back and turns the outcome into an exit status. A divergence is reported
// before a cut-off notice, so a recording with both returns 1, and the cut-off status means that
// what was there matched.
int Replay(const sim::SimOptions& o, const std::vector<std::string>& roots) {
  engine::ReplayFile file;
  if (!file.Read(o.replay)) return Fail(file.error());
  sim::HeadlessReplay::Outcome out = sim::HeadlessReplay::Run(file, roots);
  if (!out.error.empty()) return Fail(out.error);
  std::printf("replayed %zu of %zu frames: %s\n", out.played, file.frames().size(), out.summary.c_str());
  if (!out.divergence.empty()) return Fail(o.replay + ": the replay left the recording at " + out.divergence);
  if (!file.notice().empty()) {
    std::fprintf(stderr, "tolvarin-sim: %s\n", file.notice().c_str());
    return engine::ReplayFile::kCutOffStatus;
  }
  return 0;
}

// Plays the asked-for runs into the tables, showing how far it has got.
int PlayRuns(const sim::SimOptions& o, const std::vector<std::string>& roots) {
  sim::RunTable table;
  if (!table.Open(o.out)) return Fail(table.error());
  // Never more threads than runs, and at least one even if hardware_concurrency() returns 0
  // because it cannot tell. With 4 runs, no --jobs and 16 cores this gives 4.
  const int jobs = std::max(1, std::min(o.runs, o.jobs > 0 ? o.jobs : static_cast<int>(std::thread::hardware_concurrency())));
  const auto start = std::chrono::steady_clock::now();
  int failed = 0;
  uint64_t frames = 0;
  // Called by TakeFinished on this thread only, so the table and the two totals need no lock of
  // their own. Rows arrive in run order, which keeps the files the same whatever the thread count.
  auto write = [&](sim::RunResult& r) {
    table.Append(r);
    frames += r.frames;
    if (!r.error.empty()) {
      // Only the first failure is printed in full; the others are just counted, though each still
      // gets its row.
      if (failed == 0) {
        std::fprintf(stderr, "tolvarin-sim: seed %llu: %s\n", static_cast<unsigned long long>(r.setup.seed),
                     r.error.c_str());
      }
      ++failed;
    }
  };
  // Keeps a reference to the options, so they must outlive it. It is declared after the table and
  // totals and so is destroyed, joining its threads, before them.
  sim::RunBatch batch(o, roots);
  batch.Start(jobs);
  sim::ProgressBar bar(stderr, o.runs);
  // Workers never touch the table; this thread polls ten times a second, draws the bar and writes
  // what is ready.
  while (batch.done() < o.runs) {
    bar.Show(batch.done());
    batch.TakeFinished(write);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  batch.Join();
  // The loop can end with results still waiting, since runs may finish after its last
  // TakeFinished. With the workers joined, this call takes all the rest.
  batch.TakeFinished(write);
  bar.Finish();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  // Closed before failed runs are reported, so the tables are complete on disk even when the
  // status is 1.
  if (!table.Close()) return Fail(table.error());
  // The floor on the seconds keeps the frame rate from dividing by zero.
  std::printf("%d %s runs of the %s bot in %.1f s on %d threads (%llu frames, %.0f frames/s); tables in %s\n", o.runs,
              o.brainTest ? "brain-test" : "game-mode", o.bot.c_str(), seconds, jobs,
              static_cast<unsigned long long>(frames), static_cast<double>(frames) / std::max(seconds, 1e-9),
              o.out.c_str());
  if (failed > 0) return Fail(std::to_string(failed) + " runs could not be played");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  sim::SimParse parsed = sim::ParseSimOptions(std::vector<std::string>(argv + 1, argv + argc));
  // The error is tested before help, so a bad argument next to --help still ends with status 2.
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "tolvarin-sim: %s\n%s", parsed.error.c_str(), sim::SimUsage().c_str());
    return 2;
  }
  const sim::SimOptions& o = parsed.options;
  if (o.help) {
    std::fputs(sim::SimUsage().c_str(), stdout);
    return 0;
  }
  const std::vector<std::string> roots = o.assetDirs.empty() ? engine::HeadlessGame::DefaultAssetRoots() : o.assetDirs;
  if (!o.replay.empty()) {
    // An exception during playback becomes a message naming the recording and status 1, instead of
    // ending the program abnormally.
    try {
      return Replay(o, roots);
    } catch (const std::exception& e) {
      return Fail(o.replay + ": " + e.what());
    }
  }
  return PlayRuns(o, roots);
}
