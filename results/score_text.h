#pragma once

#include <string>

#include "engine/behaviour.h"

namespace engine {
class ClassRegistry;
struct Text;
}  // namespace engine

namespace game {

// A result text in the device's language, chosen by the name of its object: the verdict
// sentence, the hint line (or the test's start notice) and the speed label. Rewritten
// every frame; other names are left alone.
class scoreText : public engine::Behaviour {
 public:
  engine::Text* label = nullptr;  // the object's own text; null when it has none
  std::string objName;            // read once at start
  std::string hintText;           // the hint line to show on the next frame

  void Start() override;
  void Update() override;

  void SetTextKor();
  void SetTextEn();

  static void Register(engine::ClassRegistry& registry);

 private:
  void Write(bool korean);
};

}  // namespace game
