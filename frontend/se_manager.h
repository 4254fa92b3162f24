#pragma once

#include "engine/asset_refs.h"
#include "engine/behaviour.h"

namespace engine {
class ClassRegistry;
}

namespace game {

// The scene's sound-effect player: one operation per kind of event, each a one-shot
// that overlaps whatever already plays.
class SEmanager : public engine::Behaviour {
 public:
  // The player everyone uses: the first one alive, until its scene is unloaded.
  struct StartValues {
    SEmanager* instance = nullptr;
  };
  static thread_local StartValues shared;
  static inline thread_local SEmanager*& instance = shared.instance;

  engine::SoundRef buttonSE;
  engine::SoundRef ex1SE;
  engine::SoundRef ex2SE;
  engine::SoundRef laserSE;
  engine::SoundRef swSE;
  engine::SoundRef scoreSE;
  engine::SoundRef hscoreSE;
  engine::SoundRef lscoreSE;
  engine::GameObject* source = nullptr;  // the object whose sound source plays; set at start

  ~SEmanager() override;
  void Awake() override;
  void Start() override;

  void PlayButtonSE();
  void PlayExplosion1SE();
  void PlayExplosion2SE();
  void PlayLaserSE();
  void PlayShockWaveSE();
  void PlayScoreCountSE();
  void PlayScoreLowScoreSE();
  void PlayScoreHighScoreSE();

  static void Register(engine::ClassRegistry& registry);

 private:
  void Play(const engine::SoundRef& clip, float volumeScale);
};

// Out of the class: the start values are only complete once the class is.
inline thread_local SEmanager::StartValues SEmanager::shared{};

// Plays through the current player, if there is one.
template <class Op>
void PlaySound(Op op) {
  if (SEmanager::instance != nullptr) (SEmanager::instance->*op)();
}

}  // namespace game
