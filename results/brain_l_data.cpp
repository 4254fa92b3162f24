#include "results/brain_l_data.h"

#include "engine/class_registry.h"
#include "frontend/se_manager.h"
#include "main/test_manager.h"

namespace game {

int brainLData::Percentage() const { return TestManager::rBrainFd; }

void brainLData::PlayStartSound() { PlaySound(&SEmanager::PlayScoreCountSE); }

void brainLData::Register(engine::ClassRegistry& registry) {
  registry.Add<brainLData>("brainLData").Field("brainL", &brainLData::brainL);
}

}  // namespace game
