/*
 * Fills a pool with inactive copies of the configured templates and hands them out by tag. A copy
 * is taken only once the caller activates it, so two requests with no activation between them can
 * return the same object. Copies made on demand join the same list and are reused like the rest.
 */
#include "aliens/object_pooler.h"

#include "engine/class_registry.h"
#include "engine/scene.h"

namespace game {

ObjectPooler::~ObjectPooler() {
  // A newer pool may hold the pointer by now, and destroying this one must not clear it.
  if (SharedInstance == this) SharedInstance = nullptr;
}

void ObjectPooler::Awake() { SharedInstance = this; }

void ObjectPooler::Start() {
  pooledObjects.clear();
  for (const ObjectPoolItem& item : itemsToPool) {
    if (item.objectToPool == nullptr) continue;
    for (int i = 0; i < item.amountToPool; ++i) MakeCopy(*item.objectToPool);
  }
}

void ObjectPooler::PlannedCopies(std::vector<Copies>& out) const {
  for (const ObjectPoolItem& item : itemsToPool) out.push_back({item.objectToPool, item.amountToPool});
}

engine::GameObject* ObjectPooler::GetPooledObject(const std::string& tag) {
  for (engine::GameObject* o : pooledObjects) {
    if (!o->activeInHierarchy() && o->tag() == tag) return o;
  }
  for (const ObjectPoolItem& item : itemsToPool) {
    if (item.objectToPool != nullptr && item.objectToPool->tag() == tag && item.shouldExpand) {
      return MakeCopy(*item.objectToPool);
    }
  }
  return nullptr;
}

engine::GameObject* ObjectPooler::MakeCopy(const engine::GameObject& original) {
  engine::GameObject* copy = scene().Instantiate(original);
  copy->SetActive(false);
  pooledObjects.push_back(copy);
  return copy;
}

void ObjectPooler::Register(engine::ClassRegistry& registry) {
  registry.Add<ObjectPooler>("ObjectPooler").Field("itemsToPool", &ObjectPooler::itemsToPool);
}

}  // namespace game
