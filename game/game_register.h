#pragma once

namespace engine {
class ClassRegistry;
}

namespace game {

// Adds every class of the four subsystems that scene files may name.
void RegisterGameClasses(engine::ClassRegistry& registry);

}  // namespace game
