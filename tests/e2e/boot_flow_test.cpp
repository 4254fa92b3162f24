// From the boot logo to the game and back, on the real scenes, headless.
#include <gtest/gtest.h>

#include "engine/headless/headless_game.h"
#include "game/game_register.h"
#include "main/shared_state.h"
#include "main/test_manager.h"

namespace {

class BootFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    game::ResetSharedState();
    play.backend.SetFrameTime(1.0f / 30.0f);
  }
  std::string SceneName() { return play.engine->scene()->name(); }
  // Steps until the named scene is open, at most `seconds`.
  void RunUntilScene(const std::string& name, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 30.0f) && SceneName() != name; ++i) {
      ASSERT_TRUE(play.Step(1)) << play.engine->error();
    }
    ASSERT_EQ(SceneName(), name);
  }
  void TapObject(const std::string& name) {
    play.TouchWorld(3, play.Get(name).WorldPosition().xy());
    ASSERT_TRUE(play.Step(1)) << play.engine->error();
    play.backend.TouchUp(3);
    ASSERT_TRUE(play.Step(1)) << play.engine->error();
  }
  engine::HeadlessGame play{game::RegisterGameClasses, engine::HeadlessGame::DefaultAssetRoots(), 9};
};

TEST_F(BootFlow, EveryRealSceneLoads) {
  for (const char* scene : {"quillmoth", "ztoa", "start", "testmode"}) {
    EXPECT_TRUE(play.Load(scene)) << play.engine->error();
    EXPECT_TRUE(play.Step(2)) << play.engine->error();
  }
}

TEST_F(BootFlow, FirstLaunchCarriesOverThenWalksThroughLaterLaunchesMaySkip) {
  play.backend.fakeLegacy().texts = {{"brp", "0.05"}, {"tops", "42.5"}};
  ASSERT_TRUE(play.Load("quillmoth")) << play.engine->error();
  // No touch: the logo goes after 5 s, the carry-over comes after 10 s.
  RunUntilScene("ztoa", 11.0f);
  RunUntilScene("start", 1.0f);
  EXPECT_EQ(play.engine->preferences().GetInt("ztset", 0), 1);
  EXPECT_EQ(play.engine->preferences().GetFloat("tops2", 0.0f), 42.5f);
  EXPECT_FALSE(play.Get("skipB").activeSelf());
  // The walkthrough plays to its end and opens the game.
  RunUntilScene("testmode", 25.0f);
  EXPECT_EQ(play.engine->preferences().GetInt("tm_clear", 0), 1);
  ASSERT_TRUE(play.Step(1));
  EXPECT_EQ(game::TestManager::topscore, 42.5f);
  EXPECT_EQ(game::TestManager::brainpower, 0.05f);

  // Restart: the logo again, a touch after 5 s, then straight to the walkthrough,
  // which now offers its skip button.
  play.Get("manager").GetBehaviour<game::TestManager>()->ReStartApp();
  RunUntilScene("quillmoth", 0.5f);
  play.backend.fakeLegacy().reads = 0;
  ASSERT_TRUE(play.StepSeconds(5.2f));
  play.TouchWorld(0, {0.0f, 0.0f});
  RunUntilScene("start", 0.5f);
  play.backend.TouchUp(0);
  EXPECT_EQ(play.backend.fakeLegacy().reads, 0);
  ASSERT_TRUE(play.Step(1));
  EXPECT_TRUE(play.Get("skipB").activeSelf());
  TapObject("skipB");
  RunUntilScene("testmode", 2.0f);
}

}  // namespace
