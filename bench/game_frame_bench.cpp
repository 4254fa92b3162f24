// Frame cost of the real game scene in play, against the same scene idle on its menu,
// measured in the same run: compare the two, not the absolute times.
#include <benchmark/benchmark.h>

#include "engine/headless/headless_game.h"
#include "game/game_register.h"
#include "main/shared_state.h"
#include "main/test_manager.h"

namespace {

void BM_GameScene(benchmark::State& state) {
  const bool playing = state.range(0) != 0;
  game::ResetSharedState();
  engine::HeadlessGame game(game::RegisterGameClasses, engine::HeadlessGame::DefaultAssetRoots(), 4);
  if (!game.Load("testmode")) {
    state.SkipWithError(game.engine->error().c_str());
    return;
  }
  game.backend.SetFrameTime(1.0f / 60.0f);
  game.Step(1);
  auto* manager = game.Get("manager").GetBehaviour<game::TestManager>();
  if (playing) {
    manager->TestMode();
    game.Step(200);  // past the countdown, aliens on their way
    game.TouchWorld(0, {-2.0f, 1.0f});
    game.TouchWorld(1, {2.0f, 1.0f});
  }
  for (auto _ : state) {
    // Keep the run going: a lost shield would end the play being measured.
    game::TestManager::senergy = 10;
    game.engine->Frame();
  }
  state.SetLabel(playing ? "brain test in play, both turrets firing" : "baseline: menu");
}
BENCHMARK(BM_GameScene)->Arg(0)->Arg(1);

}  // namespace
