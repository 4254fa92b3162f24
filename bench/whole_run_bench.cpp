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
#include <map>
#include <utility>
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

// Frame costs by the number of live colliders in the frame, over one block, as counts in
// bins of 0.1 us: made whole before the run, so that keeping them grows no memory that
// the soak would count as the game's.
class CostByBodies {
 public:
  static constexpr size_t kBodies = 64, kBins = 1000;
  static constexpr double kBin = 0.1e-6;
  CostByBodies() : bins_(kBodies * kBins, 0) {}
  void Add(size_t bodies, double seconds) {
    const auto bin = static_cast<size_t>(seconds / kBin);
    ++bins_[std::min(bodies, kBodies - 1) * kBins + std::min(bin, kBins - 1)];
  }
  uint64_t Frames(size_t bodies) const {
    uint64_t n = 0;
    for (size_t i = 0; i < kBins; ++i) n += bins_[bodies * kBins + i];
    return n;
  }
  // The median frame with that many bodies (the middle of its bin).
  double Median(size_t bodies) const {
    const uint64_t half = (Frames(bodies) + 1) / 2;
    uint64_t seen = 0;
    for (size_t i = 0; i < kBins; ++i) {
      seen += bins_[bodies * kBins + i];
      if (seen >= half) return (static_cast<double>(i) + 0.5) * kBin;
    }
    return 0.0;
  }

 private:
  std::vector<uint32_t> bins_;
};

// A later block's cost over an earlier one's for the same work: the median frame with as
// many bodies against the median frame with as many, weighted as the earlier block had
// them. Medians, so that a moment's load on the machine does not count.
double SameBodiesRatio(const CostByBodies& then, const CostByBodies& now) {
  double a = 0.0, b = 0.0;
  for (size_t bodies = 0; bodies < CostByBodies::kBodies; ++bodies) {
    const uint64_t n = then.Frames(bodies);
    if (n == 0 || now.Frames(bodies) == 0) continue;
    a += then.Median(bodies) * static_cast<double>(n);
    b += now.Median(bodies) * static_cast<double>(n);
  }
  return a > 0.0 ? b / a : 0.0;
}

struct Soak {
  static constexpr int kBlocks = 10;
  static constexpr float kBlock = 1000.0f;
  // The first 1,000 s are the warm-up; the second block is what the last is held against.
  static constexpr int kReference = 1;
  std::vector<double> mean = std::vector<double>(kBlocks, 0.0);
  std::vector<double> floor = std::vector<double>(kBlocks, 0.0);
  std::vector<double> rss = std::vector<double>(kBlocks, 0.0);
  CostByBodies reference, last;
};

void Report(const Soak& soak, benchmark::State& state) {
  const size_t ref = Soak::kReference, end = Soak::kBlocks - 1;
  state.counters["reference_us"] = soak.mean[ref] * 1e6;
  state.counters["last_us"] = soak.mean[end] * 1e6;
  state.counters["rss_reference_MB"] = soak.rss[ref];
  state.counters["rss_last_MB"] = soak.rss[end];
  // Flat: the last block's frames cost no more than a quarter above the second block's
  // with as many bodies, the machine's drift taken out; memory has grown by no more than
  // a twentieth.
  const double same = SameBodiesRatio(soak.reference, soak.last);
  const double costRatio = same / (soak.floor[end] / soak.floor[ref]);
  std::printf("soak, mean frame cost per 1000 s block (us):");
  for (double c : soak.mean) std::printf(" %.1f", c * 1e6);
  std::printf("\nsoak, Box2D floor in each block (us):");
  for (double f : soak.floor) std::printf(" %.1f", f * 1e6);
  std::printf("\nsoak, resident memory after each block (MB):");
  for (double r : soak.rss) std::printf(" %.1f", r);
  std::printf("\nsoak, last block over the second with as many bodies: %.3f\n", same);
  auto us = [](double s) { return bench::Fixed(s * 1e6, 1, "us"); };
  bench::GoalTable::Instance().AtMost("6 soak frame cost, last/second 1000 s, as many bodies",
                                      us(soak.mean[end]) + " / " + us(soak.mean[ref]) + " mean",
                                      us(soak.floor[end]) + " / " + us(soak.floor[ref]) + " (one Box2D world)",
                                      costRatio, 1.25);
  bench::GoalTable::Instance().AtMost("6 soak resident memory, last/second", bench::Fixed(soak.rss[end], 1, "MB"),
                                      bench::Fixed(soak.rss[ref], 1, "MB"), soak.rss[end] / soak.rss[ref], 1.05);
}

// One block of the run: its frames timed and sorted by bodies into `into` (when given),
// the floor world stepped for 5 frames every second between them.
double SoakBlock(bench::HeavyRun& run, int block, std::vector<bench::Box2dFloor::Sensor>& world, Soak& soak,
                 CostByBodies* into) {
  double spent = 0.0;
  int n = 0;
  std::vector<double> bare;
  while (run.runTime() < Soak::kBlock * static_cast<float>(block + 1)) {
    const std::vector<bench::Box2dFloor::Sensor> live = bench::Box2dFloor::LiveColliders(*run.game().engine->scene());
    if (world.size() < 20 && live.size() > world.size()) world = live;
    if (n % 60 == 0 && !world.empty()) bare.push_back(bench::Box2dFloor::PerFrame(world, 5));
    const auto t0 = Clock::now();
    const bool on = run.EngineFrame();
    const double frame = std::chrono::duration<double>(Clock::now() - t0).count();
    if (into != nullptr) into->Add(live.size(), frame);
    spent += frame;
    ++n;
    if (!on) break;
  }
  const auto b = static_cast<size_t>(block);
  soak.mean[b] = spent / std::max(1, n);
  soak.rss[b] = ResidentMegabytes();
  soak.floor[b] = bench::Median(bare);
  return spent;
}

void BM_Goal6_Soak(benchmark::State& state) {
  Soak soak;
  for (auto _ : state) {
    bench::HeavyRun run;
    if (!run.error().empty()) {
      state.SkipWithError(run.error().c_str());
      return;
    }
    // The floor is one world, the first crowded one the run meets, stepped again and
    // again between the game's frames: what it costs moves only with the machine.
    std::vector<bench::Box2dFloor::Sensor> world;
    double total = 0.0;
    for (int b = 0; b < Soak::kBlocks; ++b) {
      CostByBodies* into = b == Soak::kReference ? &soak.reference : b == Soak::kBlocks - 1 ? &soak.last : nullptr;
      total += SoakBlock(run, b, world, soak, into);
    }
    state.SetIterationTime(total);
  }
  Report(soak, state);
}
BENCHMARK(BM_Goal6_Soak)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
