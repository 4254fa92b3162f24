#include "bench/heavy_run.h"

#include "game/game_register.h"
#include "main/shared_state.h"
#include "main/test_manager.h"

namespace bench {

HeavyRun::HeavyRun(uint64_t seed, bool holdEnergy) : holdEnergy_(holdEnergy) {
  game::ResetSharedState();
  game_ = std::make_unique<engine::HeadlessGame>(game::RegisterGameClasses, engine::HeadlessGame::DefaultAssetRoots(), seed);
  game_->backend.SetFrameTime(kFrameTime);
  if (!game_->Load("testmode")) {
    error_ = game_->engine->error();
    return;
  }
  game_->Step(1);
  // The menu's own button, as a player starts a run.
  game_->TouchWorld(7, game_->Get("gameButton").WorldPosition().xy());
  game_->Step(1);
  game_->backend.TouchUp(7);
  game_->Step(1);
  game_->TouchWorld(0, {-2.0f, 1.0f});
  game_->TouchWorld(1, {2.0f, 1.0f});
  brainL_ = game_->Find("brainL");
  brainR_ = game_->Find("brainR");
}

float HeavyRun::runTime() const { return game::TestManager::ti; }

bool HeavyRun::over() const { return game::TestManager::state != 1 && game::TestManager::state != 2; }

bool HeavyRun::EngineFrame() {
  if (holdEnergy_) {
    // The shield's hits cost neither energy nor brain: the run looks as a well-defended
    // one would, however long it lasts.
    game::TestManager::senergy = 10;
    for (engine::GameObject* half : {brainL_, brainR_}) {
      if (half != nullptr) half->transform().scale = {1.0f, 1.0f, 1.0f};
    }
  }
  const bool on = game_->Step(1) && !over();
  // The headless backend notes every sound for tests to look at; a long run keeps none.
  game_->backend.recordedAudio().played.clear();
  return on;
}

bool HeavyRun::Frame() { return EngineFrame(); }

void HeavyRun::RunUntil(float seconds) {
  while (runTime() < seconds && Frame()) {
  }
}

}  // namespace bench
