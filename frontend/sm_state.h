#pragma once

#include "engine/behaviour.h"

namespace engine {
class ClassRegistry;
class GameObject;
}  // namespace engine

namespace game {

// Receives the walkthrough clips' events: each step event leaves its code pending for
// GameStart's next frame; the last one hands over to the game scene.
class SMstate : public engine::Behaviour {
 public:
  engine::GameObject* miniBlt = nullptr;  // the mini brain's light

  void State01();
  void State02();
  void State03();
  void State04();
  void State05();
  void State06();
  void State07();
  void State08();
  void State09();
  void State10();
  void State11();
  void MiniBlight();
  void GoGame();

  static void Register(engine::ClassRegistry& registry);
};

}  // namespace game
