#include "main/shared_state.h"

#include "aliens/object_pooler.h"
#include "frontend/game_start.h"
#include "frontend/se_manager.h"
#include "frontend/test_manager_values.h"
#include "results/brain_l_data.h"
#include "results/brain_r_data.h"
#include "results/brain_test.h"

namespace game {

// Each class states its start values once, next to the values themselves.
void ResetSharedState() {
  TestManagerValues::shared = {};
  brainLData::shared = {};
  brainRData::shared = {};
  brainTest::shared = {};
  GameStart::shared = {};
  SEmanager::shared = {};
  ObjectPooler::shared = {};
}

}  // namespace game
