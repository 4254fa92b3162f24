// Drawing the heaviest stretch of a run (the moving frames of 468-484 s, present
// included), against one alpha-blended full-screen textured copy presented through the
// same renderer at the same size:
// goal 2 on the software renderer, painted by the canvas, at 540x960; goal 7 through
// OpenGL ES 2 (a player's GPU; Mesa's software GL here) at 540x960 and 1080x1920, with the
// texture uploads per frame of play.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <string>

#include "bench/goal_table.h"
#include "bench/moving_frames.h"

namespace {

constexpr float kWarmFrom = 466.0f, kFrom = 468.0f, kTo = 484.0f;

// Times the stretch through `driver` and adds its row; false when it could not run.
bool DrawGoal(benchmark::State& state, const std::string& goal, const std::string& driver, int w, int h,
              bench::MovingFrames::Times* out = nullptr) {
  bench::MovingFrames frames(driver, w, h);
  if (!frames.error().empty()) {
    bench::GoalTable::Instance().NotMeasured(goal, frames.error());
    state.SkipWithError(frames.error().c_str());
    return false;
  }
  bench::MovingFrames::Times t;
  for (auto _ : state) {
    t = frames.Run(kWarmFrom, kFrom, kTo);
    state.SetIterationTime(std::accumulate(t.frame.begin(), t.frame.end(), 0.0));
  }
  const double g = bench::Median(t.frame), f = bench::Median(t.floor);
  state.counters["frame_ms"] = g * 1e3;
  state.counters["floor_ms"] = f * 1e3;
  state.counters["frames"] = static_cast<double>(t.frame.size());
  bench::GoalTable::Instance().AtMost(goal, bench::Fixed(g * 1e3, 2, "ms median"),
                                      bench::Fixed(f * 1e3, 2, "ms") + " (one blended full-screen copy)", g / f, 3.0);
  if (out != nullptr) *out = std::move(t);
  return true;
}

void BM_Goal2_DrawHeaviestFrames(benchmark::State& state) {
  DrawGoal(state, "2 draw heaviest frames, 540x960 software", "", 540, 960);
}
BENCHMARK(BM_Goal2_DrawHeaviestFrames)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Goal7_GpuFrames(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = w * 16 / 9;
  const std::string size = std::to_string(w) + "x" + std::to_string(h);
  bench::MovingFrames::Times t;
  if (!DrawGoal(state, "7 GPU heaviest frames, " + size + " opengles2", "opengles2", w, h, &t) || w != 540) return;
  // Uploads per frame of play: only labels whose text changed and pictures new to it.
  const double all = static_cast<double>(std::accumulate(t.uploads.begin(), t.uploads.end(), int64_t{0}));
  const double mean = t.uploads.empty() ? 0.0 : all / static_cast<double>(t.uploads.size());
  const int64_t worst = t.uploads.empty() ? 0 : *std::max_element(t.uploads.begin(), t.uploads.end());
  bench::GoalTable::Instance().AtMost("7 GPU texture uploads per frame of play",
                                      bench::Fixed(mean, 2, "mean") + ", worst " + std::to_string(worst),
                                      "(a count, no floor)", mean, 2.0);
}
BENCHMARK(BM_Goal7_GpuFrames)->Arg(540)->Arg(1080)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
