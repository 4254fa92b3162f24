// What opening a scene costs on the engine's side (loading, creation and start steps,
// the first frame), headless, against a frame of the same scene once it runs.
#include <benchmark/benchmark.h>

#include "engine/headless/headless_game.h"
#include "game/game_register.h"
#include "main/shared_state.h"

namespace {

const char* const kScenes[] = {"quillmoth", "ztoa", "start", "testmode"};

// Arg 1: whether the scene was built ahead (its file parsed earlier and the scene built
// on frames before), as the logo does for the scenes after it.
void BM_SceneOpen(benchmark::State& state) {
  const char* scene = kScenes[state.range(0)];
  const bool ahead = state.range(1) != 0;
  game::ResetSharedState();
  engine::HeadlessGame game(game::RegisterGameClasses, engine::HeadlessGame::DefaultAssetRoots(), 4);
  game.backend.SetFrameTime(1.0f / 60.0f);
  if (!game.Load("ztoa")) return state.SkipWithError(game.engine->error().c_str());
  for (auto _ : state) {
    if (ahead) {
      state.PauseTiming();
      game.engine->PrepareScene(scene);
      while (game.engine->preparer().waiting()) game.engine->Frame();
      state.ResumeTiming();
    }
    if (!game.Load(scene)) {
      state.SkipWithError(game.engine->error().c_str());
      return;
    }
    game.engine->Frame();
  }
  state.SetLabel(std::string(scene) + (ahead ? " built ahead" : " from its parsed file") +
                 ": load, creation steps, first frame");
}
BENCHMARK(BM_SceneOpen)->ArgsProduct({{0, 1, 2, 3}, {0, 1}});

void BM_SceneFrame(benchmark::State& state) {
  const char* scene = kScenes[state.range(0)];
  game::ResetSharedState();
  engine::HeadlessGame game(game::RegisterGameClasses, engine::HeadlessGame::DefaultAssetRoots(), 4);
  game.backend.SetFrameTime(1.0f / 60.0f);
  if (!game.Load(scene)) {
    state.SkipWithError(game.engine->error().c_str());
    return;
  }
  game.Step(2);
  for (auto _ : state) game.engine->Frame();
  state.SetLabel(std::string(scene) + ": a frame once it runs");
}
BENCHMARK(BM_SceneFrame)->DenseRange(0, 3);

}  // namespace
