#include "main/shared_state.h"

#include "aliens/object_pooler.h"
#include "frontend/game_start.h"
#include "frontend/se_manager.h"
#include "main/test_manager.h"
#include "results/brain_l_data.h"
#include "results/brain_r_data.h"
#include "results/brain_test.h"

namespace game {

void ResetSharedState() {
  TestManager::senergy = 10;
  TestManager::state = 0;
  TestManager::sh = 0;
  TestManager::ti = 0.0f;
  TestManager::topscore = 0.0f;
  TestManager::adcount = 0;
  TestManager::testmode = 0;
  TestManager::rB = 0;
  TestManager::lB = 0;
  TestManager::rBrainFd = 0;
  TestManager::lBrainFd = 0;
  TestManager::brainpower = 0.0f;
  TestManager::count = 0.0f;
  TestManager::textcount2text = 0;
  TestManager::ko = 0;
  brainLData::laa = 1;
  brainRData::raa = 1;
  brainTest::brainText = 0;
  GameStart::ko = 0;
  GameStart::state = 0;
  SEmanager::instance = nullptr;
  ObjectPooler::SharedInstance = nullptr;
}

}  // namespace game
