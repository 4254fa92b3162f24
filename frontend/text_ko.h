#pragma once

#include <string>

#include "engine/behaviour.h"

namespace engine {
class ClassRegistry;
struct Text;
}  // namespace engine

namespace game {

// A fixed caption in Korean or English, up to three lines each. Follows the language
// that the last start or game scene found; English before either has opened.
class textKo : public engine::Behaviour {
 public:
  std::string textEn01;
  std::string textEn02;
  std::string textEn03;
  std::string textKor01;
  std::string textKor02;
  std::string textKor03;
  engine::Text* label = nullptr;  // the text display on this object, found at start

  void Start() override;
  void Update() override;

  static void Register(engine::ClassRegistry& registry);
};

}  // namespace game
