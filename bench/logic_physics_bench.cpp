// Goal 1: logic and physics per frame at the heaviest load (run time 468-484 s, both
// turrets held, shield held up), against a bare Box2D world stepping as many circle
// sensors, where the game's colliders were, with the same step and sub-steps.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "bench/box2d_floor.h"
#include "bench/goal_table.h"
#include "bench/heavy_run.h"
#include "engine/physics.h"
#include "engine/scene.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr float kFrom = 468.0f;
constexpr float kTo = 484.0f;

void BM_Goal1_LogicPhysics(benchmark::State& state) {
  std::vector<double> game, floor;
  double live = 0.0;
  for (auto _ : state) {
    bench::HeavyRun run;
    if (!run.error().empty()) {
      state.SkipWithError(run.error().c_str());
      return;
    }
    run.RunUntil(kFrom);
    const std::vector<bench::Box2dFloor::Sensor> sensors = bench::Box2dFloor::LiveColliders(*run.game().engine->scene());
    live = static_cast<double>(sensors.size());
    // Alternate: the floor, then the game's window, so both see the same machine.
    const int frames = static_cast<int>(std::lround((kTo - kFrom) / bench::HeavyRun::kFrameTime));
    floor.push_back(bench::Box2dFloor::PerFrame(sensors, frames));
    double spent = 0.0;
    int n = 0;
    while (run.runTime() < kTo) {
      const auto t0 = Clock::now();
      const bool on = run.EngineFrame();
      spent += std::chrono::duration<double>(Clock::now() - t0).count();
      ++n;
      if (!on) break;
    }
    game.push_back(spent / std::max(1, n));
    state.SetIterationTime(spent);
  }
  const double g = bench::Median(game), f = bench::Median(floor);
  state.counters["game_us"] = g * 1e6;
  state.counters["floor_us"] = f * 1e6;
  state.counters["colliders"] = live;
  state.counters["ratio"] = g / f;
  bench::GoalTable::Instance().AtMost("1 logic+physics per frame, 468-484 s", bench::Fixed(g * 1e6, 1, "us"),
                                      bench::Fixed(f * 1e6, 1, "us") + " (Box2D, " + std::to_string(static_cast<int>(live)) +
                                          " sensors)",
                                      g / f, 0.8);
}
BENCHMARK(BM_Goal1_LogicPhysics)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
