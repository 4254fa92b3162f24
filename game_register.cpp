#include "game_register.h"

#include "engine/class_registry.h"

namespace game {

void RegisterGameClasses(engine::ClassRegistry& registry) { (void)registry; }

}  // namespace game
