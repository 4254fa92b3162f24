#pragma once

#include "engine/behaviour.h"

namespace engine {
class ClassRegistry;
class ParticleSystem;
}  // namespace engine

namespace game {

// A pooled effect that goes back to the pool once its particles have died out.
class particle : public engine::Behaviour {
 public:
  engine::ParticleSystem* particles = nullptr;  // the system on this object, looked up once

  void Start() override;
  void Update() override;

  static void Register(engine::ClassRegistry& registry);
};

}  // namespace game
