#pragma once

#include "engine/behaviour.h"

namespace engine {
class Animator;
class ClassRegistry;
class GameObject;
}  // namespace engine

namespace game {

// The start scene's controller: applies the walkthrough step that the clips' events
// left pending, moves the background with the tilt and offers the skip button to a
// player who has been through before.
class GameStart : public engine::Behaviour {
 public:
  // Shared for the whole process. `ko`: 1 = Korean device, set when the scene starts.
  // `state`: the pending step, 0 = none; one slot, so a later event replaces it.
  struct StartValues {
    int ko = 0;
    int state = 0;
  };
  static thread_local StartValues shared;
  static inline thread_local int& ko = shared.ko;
  static inline thread_local int& state = shared.state;

  engine::GameObject* rhand = nullptr;
  engine::GameObject* lhand = nullptr;
  engine::GameObject* rbrain = nullptr;
  engine::GameObject* lbrain = nullptr;
  engine::GameObject* rarrow = nullptr;
  engine::GameObject* larrow = nullptr;
  engine::GameObject* earth = nullptr;
  engine::GameObject* text01 = nullptr;
  engine::GameObject* text02 = nullptr;
  engine::GameObject* text03 = nullptr;
  engine::GameObject* text04 = nullptr;
  engine::GameObject* text05 = nullptr;
  engine::GameObject* text06 = nullptr;
  engine::GameObject* text09 = nullptr;
  engine::GameObject* black = nullptr;
  engine::GameObject* skipB = nullptr;
  engine::GameObject* bg01 = nullptr;
  engine::GameObject* shield = nullptr;
  engine::GameObject* shieldM = nullptr;
  engine::GameObject* miniB = nullptr;
  engine::GameObject* miniBlt = nullptr;
  engine::Animator* aniB = nullptr;  // miniB's, found at start

  int tmClear = 0;

  void Start() override;
  void Update() override;

  void BGmove();
  void SkipOpenning();

  static void Register(engine::ClassRegistry& registry);

 private:
  // Carries out step `code`; false for a code that is no step (it then stays pending).
  bool ApplyStep(int code);
  void SetPose(int value);
};

// Out of the class: the start values are only complete once the class is.
inline thread_local GameStart::StartValues GameStart::shared{};

}  // namespace game
