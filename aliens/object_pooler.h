#pragma once

#include <string>
#include <vector>

#include "aliens/object_pool_item.h"
#include "engine/behaviour.h"

namespace engine {
class ClassRegistry;
}

namespace game {

// The scene's one pool of reusable objects. A hidden copy is free; whoever is done with
// a copy just hides it.
class ObjectPooler : public engine::Behaviour {
 public:
  static inline thread_local ObjectPooler* SharedInstance = nullptr;

  std::vector<ObjectPoolItem> itemsToPool;
  std::vector<engine::GameObject*> pooledObjects;

  ~ObjectPooler() override;
  void Awake() override;
  void Start() override;
  void PlannedCopies(std::vector<Copies>& out) const override;

  // A free copy with exactly this tag, hidden as it was left; null when there is none
  // and no record of the tag may grow.
  engine::GameObject* GetPooledObject(const std::string& tag);

  static void Register(engine::ClassRegistry& registry);

 private:
  engine::GameObject* MakeCopy(const engine::GameObject& original);
};

}  // namespace game
