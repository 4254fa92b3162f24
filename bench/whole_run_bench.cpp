// Goal 5: a whole 400 s game-mode run, headless, in one process, at least 1000x real
// time, and no dearer than a bare Box2D replay of its bodies (the live colliders taken
// every second, each second's world stepped as the game steps). Goal 6: a 10,000 s run
// whose frame cost, each 1,000 s block against a Box2D replay of that block's bodies
// (a second of them every 10 s, run there and then), and resident memory stay flat after
// the first 1,000 s.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench/box2d_floor.h"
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
  std::vector<double> speed, walls, floors;
  constexpr int kSecond = 60;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    bench::HeavyRun run;
    if (!run.error().empty()) {
      state.SkipWithError(run.error().c_str());
      return;
    }
    std::vector<std::vector<bench::Box2dFloor::Sensor>> seconds;
    double spent = 0.0;
    for (int frame = 0; run.runTime() < 400.0f; ++frame) {
      // Taken outside the timing: what the floor replays.
      if (frame % kSecond == 0) seconds.push_back(bench::Box2dFloor::LiveColliders(*run.game().engine->scene()));
      const auto f0 = Clock::now();
      const bool on = run.Frame();
      spent += std::chrono::duration<double>(Clock::now() - f0).count();
      if (!on) break;
    }
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    double floor = 0.0;
    for (const auto& sensors : seconds) floor += bench::Box2dFloor::PerFrame(sensors, kSecond) * kSecond;
    state.SetIterationTime(wall);
    speed.push_back(static_cast<double>(run.runTime()) / wall);
    walls.push_back(spent);
    floors.push_back(floor);
  }
  const double s = bench::Median(speed), w = bench::Median(walls), f = bench::Median(floors);
  state.counters["times_real_time"] = s;
  auto& table = bench::GoalTable::Instance();
  table.AtLeast("5 400 s run headless", bench::Fixed(400.0 / s, 3, "s"), "400 s real time", s, 1000.0);
  table.AtMost("5 400 s run, frames", bench::Fixed(w, 3, "s"), bench::Fixed(f, 3, "s") + " (Box2D replay of its bodies)",
               w / f, 1.0);
}
BENCHMARK(BM_Goal5_WholeRun)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Goal6_Soak(benchmark::State& state) {
  constexpr int kBlocks = 10;
  constexpr float kBlock = 1000.0f;
  std::vector<double> cost(kBlocks, 0.0), floor(kBlocks, 0.0), rss(kBlocks, 0.0);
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
      double bare = 0.0;
      int samples = 0;
      while (run.runTime() < kBlock * static_cast<float>(b + 1)) {
        // Every 10 s, between the game's frames so both see the machine alike: a second
        // of the bodies there are now, bare.
        if (n % 600 == 0) {
          bare += bench::Box2dFloor::PerFrame(bench::Box2dFloor::LiveColliders(*run.game().engine->scene()), 60);
          ++samples;
        }
        const auto t0 = Clock::now();
        const bool on = run.EngineFrame();
        spent += std::chrono::duration<double>(Clock::now() - t0).count();
        ++n;
        if (!on) break;
      }
      cost[static_cast<size_t>(b)] = spent / std::max(1, n);
      rss[static_cast<size_t>(b)] = ResidentMegabytes();
      floor[static_cast<size_t>(b)] = bare / std::max(1, samples);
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
  const double costRatio = (cost.back() / floor.back()) / (cost.front() / floor.front());
  const double rssRatio = rss.back() / rss.front();
  std::printf("soak, frame cost per 1000 s block (us):");
  for (double c : cost) std::printf(" %.1f", c * 1e6);
  std::printf("\nsoak, Box2D floor after each block (us):");
  for (double f : floor) std::printf(" %.1f", f * 1e6);
  std::printf("\nsoak, resident memory after each block (MB):");
  for (double r : rss) std::printf(" %.1f", r);
  std::printf("\n");
  bench::GoalTable::Instance().AtMost(
      "6 soak frame cost over floor, last/first 1000 s",
      bench::Fixed(cost.back() * 1e6, 1, "us") + " / " + bench::Fixed(floor.back() * 1e6, 1, "us"),
      bench::Fixed(cost.front() * 1e6, 1, "us") + " / " + bench::Fixed(floor.front() * 1e6, 1, "us") + " (Box2D)",
      costRatio, 1.25);
  bench::GoalTable::Instance().AtMost("6 soak resident memory, last/first", bench::Fixed(rss.back(), 1, "MB"),
                                      bench::Fixed(rss.front(), 1, "MB"), rssRatio, 1.05);
}
BENCHMARK(BM_Goal6_Soak)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
