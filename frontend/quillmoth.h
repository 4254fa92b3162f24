#pragma once

#include "engine/behaviour.h"

namespace engine {
class ClassRegistry;
class GameObject;
}  // namespace engine

namespace game {

// The boot scene: the maker's logo for 5 s, then on to the next scene at a touch, or
// by itself after 10 s. The carry-over runs on the way until it has once finished.
class quillmoth : public engine::Behaviour {
 public:
  engine::GameObject* pb = nullptr;  // the logo

  float timer = 0.0f;
  int ztsetValue = 0;
  bool aheadAsked = false;  // the scenes that follow are being built ahead

  void Start() override;
  void Update() override;

  static void Register(engine::ClassRegistry& registry);

 private:
  void LoadNext();
  void BuildAhead();
};

}  // namespace game
