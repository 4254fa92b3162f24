/*
 * Fills a class registry so that scene files can name the game's classes. The same registry goes
 * to each class in turn, and the class itself adds its string name, fields and operations, as
 * textKoWarning does with its four captions.
 */
#include "game/game_register.h"

#include "aliens/object_pooler.h"
#include "aliens/particle.h"
#include "aliens/stress.h"
#include "aliens/tm_shockwave.h"
#include "engine/class_registry.h"
#include "frontend/android_set.h"
#include "frontend/game_start.h"
#include "frontend/quillmoth.h"
#include "frontend/se_manager.h"
#include "frontend/set_ui.h"
#include "frontend/share_ss.h"
#include "frontend/sm_state.h"
#include "frontend/text_ko.h"
#include "frontend/text_ko_warning.h"
#include "frontend/ztoa.h"
#include "main/laser.h"
#include "main/test_manager.h"
#include "results/brain_l_data.h"
#include "results/brain_r_data.h"
#include "results/brain_test.h"
#include "results/leaderboard_manager.h"
#include "results/score1.h"
#include "results/score_text.h"

namespace game {

// A new scene class needs its header included above and its own call here. The name that scenes
// use is the string inside the class's Register, so it has to stay the same when the C++ class is
// renamed.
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
  quillmoth::Register(registry);
  ztoa::Register(registry);
  GameStart::Register(registry);
  SMstate::Register(registry);
  textKo::Register(registry);
  textKoWarning::Register(registry);
  androidSet::Register(registry);
  shareSS::Register(registry);
  SetUI::Register(registry);
}

}  // namespace game
