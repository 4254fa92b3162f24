// Goal 2: drawing the heaviest frame (the run at 476 s) with the software renderer at
// 540x960, against one alpha-blended full-screen texture copy on the same renderer.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "bench/goal_table.h"
#include "bench/heavy_run.h"
#include "engine/scene.h"
#include "engine/sdl/sdl_backend.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr float kHeaviest = 476.0f;

double Seconds(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

void BM_Goal2_DrawHeaviestFrame(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_RENDER_DRIVER", "software", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  const fs::path data = fs::temp_directory_path() / ("tolvarin-bench-draw-" + std::to_string(getpid()));
  engine::SdlBackendOptions options;
  options.windowWidth = 540;
  options.windowHeight = 960;
  options.font = TOLVARIN_BENCH_FONT;
  options.boldFont = TOLVARIN_BENCH_BOLD_FONT;
  options.dataDir = data.string();
  options.picturesDir = (data / "pictures").string();
  options.sound = false;
  options.pictureCacheDir = "";  // rasterised in this run, not read from disk
  options.fixedFrameTime = bench::HeavyRun::kFrameTime;
  std::string error;
  std::unique_ptr<engine::SdlBackend> backend = engine::SdlBackend::Create(options, &error);
  if (!backend) {
    state.SkipWithError(error.c_str());
    return;
  }
  SDL_Renderer* renderer = backend->renderer();
  bench::HeavyRun run;
  if (!run.error().empty()) {
    state.SkipWithError(run.error().c_str());
    return;
  }
  run.RunUntil(kHeaviest);
  const engine::Scene& scene = *run.game().engine->scene();
  const engine::View view = scene.view();

  // The floor: a full-screen picture with alpha, blended over the frame.
  SDL_Texture* full = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 540, 960);
  std::vector<Uint32> pixels(540 * 960, 0x80406080u);
  SDL_UpdateTexture(full, nullptr, pixels.data(), 540 * 4);
  SDL_SetTextureBlendMode(full, SDL_BLENDMODE_BLEND);

  // Warm: the pictures are made on the first draws, which are not what is measured.
  // As in the game, frames end: a picture shown at a steady size settles at that size.
  for (int i = 0; i < 5; ++i) {
    backend->Draw(scene, view);
    SDL_RenderFlush(renderer);
    backend->pictures().EndFrame();
    backend->texts().EndFrame();
  }
  std::vector<double> game, floor;
  for (auto _ : state) {
    auto t0 = Clock::now();
    SDL_RenderCopy(renderer, full, nullptr, nullptr);
    SDL_RenderFlush(renderer);
    floor.push_back(Seconds(t0));
    t0 = Clock::now();
    backend->Draw(scene, view);
    SDL_RenderFlush(renderer);
    const double g = Seconds(t0);
    backend->pictures().EndFrame();
    backend->texts().EndFrame();
    game.push_back(g);
    state.SetIterationTime(g);
  }
  SDL_DestroyTexture(full);
  const double g = bench::Median(game), f = bench::Median(floor);
  state.counters["frame_ms"] = g * 1e3;
  state.counters["floor_ms"] = f * 1e3;
  state.counters["ratio"] = g / f;
  bench::GoalTable::Instance().AtMost("2 draw heaviest frame, 540x960 software", bench::Fixed(g * 1e3, 2, "ms"),
                                      bench::Fixed(f * 1e3, 2, "ms") + " (one blended full-screen copy)", g / f, 3.0);
  backend.reset();
  std::error_code ec;
  fs::remove_all(data, ec);
}
BENCHMARK(BM_Goal2_DrawHeaviestFrame)->Iterations(40)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
