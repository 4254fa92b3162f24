#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "aliens/object_pooler.h"
#include "engine/headless/headless_game.h"
#include "frontend/se_manager.h"
#include "game/game_register.h"
#include "main/shared_state.h"
#include "main/test_manager.h"

namespace gametest {

// Every test starts from the values the program starts with.
class GameTest : public ::testing::Test {
 protected:
  void SetUp() override { game::ResetSharedState(); }

  std::unique_ptr<engine::HeadlessGame> MakeGame(uint64_t seed = 1) {
    return std::make_unique<engine::HeadlessGame>(game::RegisterGameClasses,
                                                  std::vector<std::string>{TOLVARIN_GAME_FIXTURES}, seed);
  }

  // The fixture game scene, loaded and through its first frame (the start steps).
  // Without aliens, the waves find the pool empty and spawn none.
  std::unique_ptr<engine::HeadlessGame> OpenGameScene(bool aliens = true, uint64_t seed = 1) {
    auto play = MakeGame(seed);
    EXPECT_TRUE(play->Load("testmode")) << play->engine->error();
    if (!aliens) WithoutAliens(*play);
    play->Step(1);
    return play;
  }

  static game::TestManager& Manager(engine::HeadlessGame& play) {
    return *play.Get("manager").GetBehaviour<game::TestManager>();
  }

  static game::ObjectPooler& Pool(engine::HeadlessGame& play) {
    return *play.Get("pool").GetBehaviour<game::ObjectPooler>();
  }

  // No aliens come: the pool holds none and may make none. Call before the first frame.
  static void WithoutAliens(engine::HeadlessGame& play) {
    for (game::ObjectPoolItem& item : Pool(play).itemsToPool) {
      if (item.objectToPool->tag() == "alien") {
        item.amountToPool = 0;
        item.shouldExpand = false;
      }
    }
  }

  // Chooses a mode and runs the countdown out; at most 10 s of frames.
  static void StartPlay(engine::HeadlessGame& play, bool brainTest) {
    game::TestManager& tm = Manager(play);
    if (brainTest) {
      tm.TestMode();
    } else {
      tm.GameMode();
    }
    for (int i = 0; i < 2000 && (game::TestManager::state == 1); ++i) play.Step(1);
    ASSERT_EQ(game::TestManager::state, brainTest ? 3 : 2);
  }

  // A shown alien from the pool at `position`, flying at `velocity`.
  static engine::GameObject* LaunchAlien(engine::HeadlessGame& play, engine::Vec3 position, engine::Vec2 velocity) {
    engine::GameObject* alien = game::ObjectPooler::SharedInstance->GetPooledObject("alien");
    if (alien == nullptr) {
      // The pool was emptied of aliens for this test: make one from the template.
      alien = play.engine->scene()->Instantiate(play.Get("alienTpl"));
    }
    alien->SetWorldPosition(position);
    alien->transform().scale = {1.0f, 1.0f, 1.0f};
    alien->body->velocity = velocity;
    alien->SetActive(true);
    return alien;
  }

  static int CountNamed(engine::HeadlessGame& play, const std::string& file) {
    int n = 0;
    for (const std::string& name : play.backend.recordedAudio().Names()) n += name == file ? 1 : 0;
    return n;
  }
};

}  // namespace gametest
