/*
 * Rebuilds the recorded run's conditions from the file header, then steps frames until the player
 * is done or the engine stops, and reports the final digest and any divergence.
 */
#include "sim/headless_replay.h"

#include "engine/headless/headless_game.h"
#include "engine/replay/replay_player.h"
#include "game/game_register.h"
#include "main/run_digest.h"
#include "main/shared_state.h"

namespace sim {

HeadlessReplay::Outcome HeadlessReplay::Run(const engine::ReplayFile& file, const std::vector<std::string>& roots) {
  Outcome out;
  const engine::ReplayHeader& h = file.header();
  // Shared values outlive a single game, so an earlier run could otherwise leak into this one.
  game::ResetSharedState();
  engine::ReplayPlayer player(file, game::RunDigest::Describe);
  engine::HeadlessGame game(game::RegisterGameClasses, roots, h.seed);
  game.backend.SetScreen({h.screenWidth, h.screenHeight});
  game.backend.SetLanguage(h.language);
  game.backend.SetPlatform(h.platform);
  player.Attach(*game.engine);
  if (!game.engine->LoadSceneNow(h.scene)) {
    out.error = game.engine->error();
    return out;
  }
  while (!player.done()) {
    if (!game.engine->Frame()) {
      // The outcome is still filled in below after an early stop; error stays empty if the engine
      // gave none.
      if (!game.engine->error().empty()) out.error = game.engine->error();
      break;
    }
  }
  engine::StateDigest d = player.Finish(*game.engine);
  game.engine->SetFrameTap(nullptr);
  out.played = player.played();
  out.summary = d.Summary();
  out.digest = d.hash();
  out.divergence = player.divergence();
  return out;
}

}  // namespace sim
