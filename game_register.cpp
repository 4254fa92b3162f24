/*
 * Fills a class registry with the play, alien and result classes, plus SEmanager from the
 * frontend. Each class adds its own name, fields and operations to the registry it is passed.
 */
#include "game_register.h"

#include "aliens/object_pooler.h"
#include "aliens/particle.h"
#include "aliens/stress.h"
#include "aliens/tm_shockwave.h"
#include "engine/class_registry.h"
#include "frontend/se_manager.h"
#include "main/laser.h"
#include "main/test_manager.h"
#include "results/brain_l_data.h"
#include "results/brain_r_data.h"
#include "results/brain_test.h"
#include "results/leaderboard_manager.h"
#include "results/score1.h"
#include "results/score_text.h"

namespace game {

// Other frontend classes, such as ztoa, GameStart and textKo, are not added by this function.
void RegisterGameClasses(engine::ClassRegistry& registry) {
  TestManager::Register(registry);
  laser::Register(registry);
  ObjectPooler::Register(registry);
  stress::Register(registry);
  particle::Register(registry);
  tm_shockwave::Register(registry);
  SEmanager::Register(registry);
  LeaderboardManager::Register(registry);
  brainLData::Register(registry);
  brainRData::Register(registry);
  brainTest::Register(registry);
  scoreText::Register(registry);
  score1::Register(registry);
}

}  // namespace game
