#pragma once

#include <string>

#include "engine/behaviour.h"

namespace engine {
class ClassRegistry;
}

namespace game {

// An alien: flies the straight line its wave gave it, spins, and ends on a bolt, the
// shield or the shockwave.
class stress : public engine::Behaviour {
 public:
  float spin = 0.0f;  // turns spin * 90 degrees per second; kept across reuses

  void Start() override;
  void Update() override;
  void OnTriggerEnter(engine::GameObject& other) override;

  static void Register(engine::ClassRegistry& registry);

 private:
  // A pooled effect where the alien is now.
  void ShowEffect(const std::string& tag);
};

}  // namespace game
