// The exit prompt on the real game scene: while it is open only QUIT and CANCEL act.
#include <gtest/gtest.h>

#include "engine/headless/headless_game.h"
#include "game/game_register.h"
#include "main/shared_state.h"
#include "main/test_manager.h"

namespace {

using game::TestManager;

class RealSceneExitPrompt : public ::testing::Test {
 protected:
  void SetUp() override {
    game::ResetSharedState();
    ASSERT_TRUE(play.Load("testmode")) << play.engine->error();
    ASSERT_TRUE(play.Step(2));
  }
  void Tap(engine::Vec2 world) {
    play.TouchWorld(7, world);
    ASSERT_TRUE(play.Step(1)) << play.engine->error();
    play.backend.TouchUp(7);
    ASSERT_TRUE(play.Step(1)) << play.engine->error();
  }
  void TapObject(const std::string& name) { Tap(play.Get(name).WorldPosition().xy()); }
  void OpenPrompt() {
    play.backend.PressBack();
    ASSERT_TRUE(play.Step(1));
    ASSERT_TRUE(play.Get("AppOver").activeSelf());
  }
  size_t ServiceCalls() { return play.backend.fakeServices().calls().size(); }

  engine::HeadlessGame play{game::RegisterGameClasses, engine::HeadlessGame::DefaultAssetRoots(), 3};
};

TEST_F(RealSceneExitPrompt, NoMenuButtonBehindTheOpenPromptActs) {
  OpenPrompt();
  const size_t callsBefore = ServiceCalls();
  for (const char* button : {"gameButton", "testButton", "achievementButton", "leaderboardButton", "shareButton",
                             "promoButton"}) {
    SCOPED_TRACE(button);
    TapObject(button);
    ASSERT_TRUE(play.Step(30));  // a share or a scene load would have happened by now
    EXPECT_EQ(TestManager::state, 0);
    EXPECT_TRUE(play.Get("menu").activeSelf());
    EXPECT_TRUE(play.Get("AppOver").activeSelf());
  }
  EXPECT_EQ(ServiceCalls(), callsBefore);
  EXPECT_TRUE(play.backend.recordedPlatform().links.empty());
  EXPECT_TRUE(play.backend.recordedShares().shares.empty());
  EXPECT_EQ(play.backend.recordedPlatform().quits, 0);

  // CANCEL closes it, and the menu answers again.
  TapObject("cancelButton");
  EXPECT_FALSE(play.Get("AppOver").activeSelf());
  TapObject("gameButton");
  EXPECT_EQ(TestManager::state, 1);
}

TEST_F(RealSceneExitPrompt, DuringARunTheFieldBehindThePromptFiresNoTurret) {
  TapObject("gameButton");
  for (int i = 0; i < 400 && TestManager::state == 1; ++i) ASSERT_TRUE(play.Step(1));
  ASSERT_EQ(TestManager::state, 2);
  OpenPrompt();
  // Holding both halves of the field behind the shade fires nothing.
  play.TouchWorld(0, {-2.0f, 0.5f});
  play.TouchWorld(1, {2.0f, 0.5f});
  ASSERT_TRUE(play.Step(60));
  EXPECT_TRUE(play.engine->scene()->FindActiveWithTag("laser").empty());
  play.backend.TouchUp(0);
  play.backend.TouchUp(1);
  ASSERT_TRUE(play.Step(1));
  // The run itself goes on under the prompt.
  EXPECT_EQ(TestManager::state, 2);
}

TEST_F(RealSceneExitPrompt, EscapeOnADesktopOpensItAndQuitLeaves) {
  play.backend.SetPlatform("Linux");
  OpenPrompt();
  EXPECT_EQ(play.backend.recordedPlatform().quits, 0);
  play.TouchWorld(7, play.Get("quitButton").WorldPosition().xy());
  ASSERT_TRUE(play.Step(1));
  play.backend.TouchUp(7);
  EXPECT_FALSE(play.Step(1));  // the engine stops after the quit
  EXPECT_EQ(play.backend.recordedPlatform().quits, 1);
}

}  // namespace
