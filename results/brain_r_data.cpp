/*
 * Gives the right gauge its fill target, read from the shared result values, and registers its
 * picture field.
 */
#include "results/brain_r_data.h"

#include "engine/class_registry.h"
#include "frontend/test_manager_values.h"

namespace game {

int brainRData::Percentage() const { return TestManagerValues::lBrainFd; }

void brainRData::Register(engine::ClassRegistry& registry) {
  registry.Add<brainRData>("brainRData").Field("brainR", &brainRData::brainR);
}

}  // namespace game
