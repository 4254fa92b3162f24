#pragma once

#include <string>

#include "engine/behaviour.h"

namespace engine {
class ClassRegistry;
struct Text;
}  // namespace engine

namespace game {

// A score label: the run time, the best, the gap to the best or the countdown, chosen by
// the name of its object and rewritten every frame from the shared values.
class score1 : public engine::Behaviour {
 public:
  engine::Text* label = nullptr;  // the object's own text; null when it has none
  std::string objName;            // read once at start

  void Start() override;
  void Update() override;

  static void Register(engine::ClassRegistry& registry);

 private:
  // The text a label of this name shows now; false for a name this class leaves alone.
  static bool TextFor(const std::string& name, std::string& out);
};

}  // namespace game
