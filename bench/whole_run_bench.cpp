// Goal 5: a whole 400 s game-mode run, headless, in one process, at least 1000x real
// time. Goal 6: a 10,000 s run whose frame cost and resident memory stay flat after
// the first 1,000 s.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "bench/goal_table.h"
#include "bench/heavy_run.h"

namespace {

using Clock = std::chrono::steady_clock;

double ResidentMegabytes() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void BM_Goal5_WholeRun(benchmark::State& state) {
  std::vector<double> speed;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    bench::HeavyRun run;
    if (!run.error().empty()) {
      state.SkipWithError(run.error().c_str());
      return;
    }
    run.RunUntil(400.0f);
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    state.SetIterationTime(wall);
    speed.push_back(static_cast<double>(run.runTime()) / wall);
  }
  const double s = bench::Median(speed);
  state.counters["times_real_time"] = s;
  bench::GoalTable::Instance().AtLeast("5 400 s run headless", bench::Fixed(400.0 / s, 3, "s"), "400 s real time", s,
                                       1000.0);
}
BENCHMARK(BM_Goal5_WholeRun)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Goal6_Soak(benchmark::State& state) {
  constexpr int kBlocks = 10;
  constexpr float kBlock = 1000.0f;
  std::vector<double> cost(kBlocks, 0.0), rss(kBlocks, 0.0);
  for (auto _ : state) {
    bench::HeavyRun run;
    if (!run.error().empty()) {
      state.SkipWithError(run.error().c_str());
      return;
    }
    double total = 0.0;
    for (int b = 0; b < kBlocks; ++b) {
      double spent = 0.0;
      int n = 0;
      while (run.runTime() < kBlock * static_cast<float>(b + 1)) {
        const auto t0 = Clock::now();
        const bool on = run.EngineFrame();
        spent += std::chrono::duration<double>(Clock::now() - t0).count();
        ++n;
        if (!on) break;
      }
      cost[static_cast<size_t>(b)] = spent / std::max(1, n);
      rss[static_cast<size_t>(b)] = ResidentMegabytes();
      total += spent;
    }
    state.SetIterationTime(total);
  }
  state.counters["first_us"] = cost.front() * 1e6;
  state.counters["last_us"] = cost.back() * 1e6;
  state.counters["rss_first_MB"] = rss.front();
  state.counters["rss_last_MB"] = rss.back();
  // Flat: the last block costs no more than a quarter above the first, and memory has
  // grown by no more than a twentieth.
  const double costRatio = cost.back() / cost.front();
  const double rssRatio = rss.back() / rss.front();
  std::printf("soak, frame cost per 1000 s block (us):");
  for (double c : cost) std::printf(" %.1f", c * 1e6);
  std::printf("\nsoak, resident memory after each block (MB):");
  for (double r : rss) std::printf(" %.1f", r);
  std::printf("\n");
  bench::GoalTable::Instance().AtMost("6 soak frame cost, last/first 1000 s", bench::Fixed(cost.back() * 1e6, 1, "us"),
                                      bench::Fixed(cost.front() * 1e6, 1, "us"), costRatio, 1.25);
  bench::GoalTable::Instance().AtMost("6 soak resident memory, last/first", bench::Fixed(rss.back(), 1, "MB"),
                                      bench::Fixed(rss.front(), 1, "MB"), rssRatio, 1.05);
}
BENCHMARK(BM_Goal6_Soak)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
