#include "aliens/particle.h"

#include "engine/class_registry.h"
#include "engine/game_object.h"

namespace game {

void particle::Start() { particles = gameObject().particles ? &*gameObject().particles : nullptr; }

void particle::Update() {
  // Child systems count too; an effect without any is done at once.
  if (!engine::ParticlesAlive(gameObject())) gameObject().SetActive(false);
}

void particle::Register(engine::ClassRegistry& registry) { registry.Add<particle>("particle"); }

}  // namespace game
