// The values the game's classes share: what they are when a game's thread starts, and
// that the reset between runs of the simulator puts every one of them back.
#include <gtest/gtest.h>

#include <thread>

#include "aliens/object_pooler.h"
#include "frontend/game_start.h"
#include "frontend/se_manager.h"
#include "main/shared_state.h"
#include "main/test_manager.h"
#include "results/brain_l_data.h"
#include "results/brain_r_data.h"
#include "results/brain_test.h"

namespace {

using game::TestManager;

// Every shared value, read on the calling thread, floats scaled so one table holds all.
std::vector<double> Snapshot() {
  return {static_cast<double>(TestManager::senergy),  static_cast<double>(TestManager::state),
          static_cast<double>(TestManager::sh),       static_cast<double>(TestManager::ti),
          static_cast<double>(TestManager::topscore), static_cast<double>(TestManager::adcount),
          static_cast<double>(TestManager::testmode), static_cast<double>(TestManager::rB),
          static_cast<double>(TestManager::lB),       static_cast<double>(TestManager::rBrainFd),
          static_cast<double>(TestManager::lBrainFd), static_cast<double>(TestManager::brainpower),
          static_cast<double>(TestManager::count),    static_cast<double>(TestManager::textcount2text),
          static_cast<double>(TestManager::ko),       static_cast<double>(game::GameStart::ko),
          static_cast<double>(game::GameStart::state), static_cast<double>(game::brainLData::laa),
          static_cast<double>(game::brainRData::raa), static_cast<double>(game::brainTest::brainText),
          game::SEmanager::instance == nullptr ? 0.0 : 1.0,
          game::ObjectPooler::SharedInstance == nullptr ? 0.0 : 1.0};
}

// The program's start values, in the order of Snapshot: all 0 but the shield's 10 and
// the gauges' start flags, and no sound player or pool yet.
const std::vector<double> kAtStart = {10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0};

TEST(SharedState, AFreshGameThreadStartsOnTheProgramsStartValues) {
  std::vector<double> seen;
  std::thread([&] { seen = Snapshot(); }).join();
  EXPECT_EQ(seen, kAtStart);
}

TEST(SharedState, TheResetPutsEveryValueBack) {
  std::vector<double> afterReset;
  std::thread([&] {
    TestManager::senergy = 3;
    TestManager::state = 7;
    TestManager::sh = 1;
    TestManager::ti = 12.5f;
    TestManager::topscore = 40.0f;
    TestManager::adcount = 2;
    TestManager::testmode = 1;
    TestManager::rB = 1;
    TestManager::lB = 1;
    TestManager::rBrainFd = 30;
    TestManager::lBrainFd = 70;
    TestManager::brainpower = 0.03f;
    TestManager::count = 1.5f;
    TestManager::textcount2text = 4;
    TestManager::ko = 1;
    game::GameStart::ko = 1;
    game::GameStart::state = 9;
    game::brainLData::laa = 0;
    game::brainRData::raa = 0;
    game::brainTest::brainText = 5;
    // Only compared with null: never followed.
    game::SEmanager::instance = reinterpret_cast<game::SEmanager*>(alignof(game::SEmanager));
    game::ObjectPooler::SharedInstance = reinterpret_cast<game::ObjectPooler*>(alignof(game::ObjectPooler));
    game::ResetSharedState();
    afterReset = Snapshot();
  }).join();
  EXPECT_EQ(afterReset, kAtStart);
}

}  // namespace
