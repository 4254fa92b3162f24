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
  // The pool everyone uses: the last one created, until it is destroyed.
  struct StartValues {
    ObjectPooler* SharedInstance = nullptr;
  };
  static thread_local StartValues shared;
  static inline thread_local ObjectPooler*& SharedInstance = shared.SharedInstance;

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

// Out of the class: the start values are only complete once the class is.
inline thread_local ObjectPooler::StartValues ObjectPooler::shared{};

}  // namespace game
