#pragma once

#include "engine/class_registry.h"
#include "engine/data_limits.h"
#include "engine/game_object.h"

namespace game {

// One line of the pool's configuration, set in the scene.
struct ObjectPoolItem {
  engine::GameObject* objectToPool = nullptr;  // the template; its tag is the tag handed out
  int amountToPool = 0;                        // copies made when the pool fills
  bool shouldExpand = false;                   // may make one more when none is free

  static void Describe(engine::RecordFields<ObjectPoolItem>& fields) {
    fields.Field("objectToPool", &ObjectPoolItem::objectToPool)
        .Field("amountToPool", &ObjectPoolItem::amountToPool, 0, engine::DataLimits::kPoolPerRecord)
        .Field("shouldExpand", &ObjectPoolItem::shouldExpand);
  }
};

}  // namespace game
