/*
 * Ends a bolt's flight by deactivating its object rather than deleting it, so that Fire can get it
 * from the pool again.
 */
#include "main/laser.h"

#include "engine/class_registry.h"
#include "engine/scene.h"

namespace game {

void laser::Update() {
  if (!scene().IsSeenByCamera(gameObject())) gameObject().SetActive(false);
}

void laser::OnTriggerEnter(engine::GameObject& other) {
  if (scene().IsSeenByCamera(gameObject()) && other.tag() == "alien") gameObject().SetActive(false);
}

void laser::Register(engine::ClassRegistry& registry) { registry.Add<laser>("laser"); }

}  // namespace game
