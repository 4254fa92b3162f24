#pragma once

#include <string>

#include "engine/behaviour.h"

namespace engine {
class ClassRegistry;
struct Text;
}  // namespace engine

namespace game {

// A notice in Korean or English, up to two lines each. Asks the device itself, so it
// is right in any scene, also one opened before the start and game scenes.
class textKoWarning : public engine::Behaviour {
 public:
  std::string textEn01;
  std::string textEn02;
  std::string textKor01;
  std::string textKor02;
  int isKorean = 0;
  engine::Text* label = nullptr;  // the text display on this object, found at start

  void Awake() override;
  void Start() override;
  void Update() override;

  static void Register(engine::ClassRegistry& registry);
};

}  // namespace game
