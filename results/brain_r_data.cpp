#include "results/brain_r_data.h"

#include "engine/class_registry.h"
#include "main/test_manager.h"

namespace game {

int brainRData::Percentage() const { return TestManager::lBrainFd; }

void brainRData::Register(engine::ClassRegistry& registry) {
  registry.Add<brainRData>("brainRData").Field("brainR", &brainRData::brainR);
}

}  // namespace game
