/*
 * Supplies the left gauge's number and sound; the number is rBrainFd, the share left over from the
 * right-half shocks.
 */
#include "results/brain_l_data.h"

#include "engine/class_registry.h"
#include "frontend/se_manager.h"
#include "frontend/test_manager_values.h"

namespace game {

int brainLData::Percentage() const { return TestManagerValues::rBrainFd; }

void brainLData::PlayStartSound() { PlaySound(&SEmanager::PlayScoreCountSE); }

void brainLData::Register(engine::ClassRegistry& registry) {
  registry.Add<brainLData>("brainLData").Field("brainL", &brainLData::brainL);
}

}  // namespace game
