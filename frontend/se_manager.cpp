/*
 * Plays the scene's sound effects from one object. Awake claims the shared instance if it is free,
 * Start decides which object to play from, and each public operation passes its own clip to Play.
 * Code elsewhere can reach the current player through PlaySound, which does nothing while there is
 * none.
 */
#include "frontend/se_manager.h"

#include "engine/class_registry.h"
#include "engine/engine.h"
#include "engine/game_object.h"

namespace game {

// The check matters when two players exist: one that never became the instance must not clear the
// slot of the one in use.
SEmanager::~SEmanager() {
  // The next scene's player takes over once this one is gone.
  if (instance == this) instance = nullptr;
}

void SEmanager::Awake() {
  if (instance == nullptr) instance = this;
}

// Without a sound on its own object, source stays null and Play returns at once, as it also does
// before Start has run.
void SEmanager::Start() { source = gameObject().sound ? &gameObject() : nullptr; }

void SEmanager::Play(const engine::SoundRef& clip, float volumeScale) {
  if (source == nullptr) return;
  engine().PlayOneShot(*source, clip, volumeScale);
}

void SEmanager::PlayButtonSE() { Play(buttonSE, 1.0f); }
void SEmanager::PlayExplosion1SE() { Play(ex1SE, 1.0f); }
void SEmanager::PlayExplosion2SE() { Play(ex2SE, 1.0f); }
void SEmanager::PlayLaserSE() { Play(laserSE, 1.0f); }
void SEmanager::PlayShockWaveSE() { Play(swSE, 1.0f); }
void SEmanager::PlayScoreCountSE() { Play(scoreSE, 1.0f); }
void SEmanager::PlayScoreLowScoreSE() { Play(lscoreSE, 1.0f); }
// Passes a scale of 1.5, where the other effects use 1.0.
void SEmanager::PlayScoreHighScoreSE() { Play(hscoreSE, 1.5f); }

void SEmanager::Register(engine::ClassRegistry& registry) {
  registry.Add<SEmanager>("SEmanager")
      .Field("buttonSE", &SEmanager::buttonSE)
      .Field("ex1SE", &SEmanager::ex1SE)
      .Field("ex2SE", &SEmanager::ex2SE)
      .Field("laserSE", &SEmanager::laserSE)
      .Field("swSE", &SEmanager::swSE)
      .Field("scoreSE", &SEmanager::scoreSE)
      .Field("hscoreSE", &SEmanager::hscoreSE)
      .Field("lscoreSE", &SEmanager::lscoreSE)
      .Op("PlayButtonSE", &SEmanager::PlayButtonSE)
      .Op("PlayExplosion1SE", &SEmanager::PlayExplosion1SE)
      .Op("PlayExplosion2SE", &SEmanager::PlayExplosion2SE)
      .Op("PlayLaserSE", &SEmanager::PlayLaserSE)
      .Op("PlayShockWaveSE", &SEmanager::PlayShockWaveSE)
      .Op("PlayScoreCountSE", &SEmanager::PlayScoreCountSE)
      .Op("PlayScoreLowScoreSE", &SEmanager::PlayScoreLowScoreSE)
      .Op("PlayScoreHighScoreSE", &SEmanager::PlayScoreHighScoreSE);
}

}  // namespace game
