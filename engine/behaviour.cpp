/*
 * Reaches the scene and engine through the owning object, so these calls need owner_ to be set
 * first.
 */
#include "engine/behaviour.h"

#include "engine/game_object.h"
#include "engine/routine.h"
#include "engine/scene.h"

namespace engine {

Scene& Behaviour::scene() const { return owner_->scene(); }

Engine& Behaviour::engine() const { return owner_->scene().engine(); }

void Behaviour::StartRoutine(Routine routine) { scene().routines().Start(std::move(routine), *owner_); }

}  // namespace engine
