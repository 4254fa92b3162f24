/*
 * Drives the "exitprompt" scene to check which platforms open the prompt on the back key and what
 * it takes to quit. Quits are read from the backend's record, so the test process itself keeps
 * running.
 */
#include <string>

#include "tests/frontend/frontend_fixture.h"

namespace frontendtest {
namespace {

class ExitPrompt : public FrontendTest {};

TEST_F(ExitPrompt, BackKeyOpensThePromptOnAndroidInABrowserAndEscapeOnADesktop) {
  struct Case {
    const char* platform;
    bool back;
    bool shown;
  };
  const Case cases[] = {
      {"Android", false, false}, {"Android", true, true},   {"Linux", false, false},
      {"Linux", true, true},     {"Windows", true, true},   {"Mac OS X", true, true},
      {"Browser", false, false}, {"Browser", true, true},   {"iOS", true, false},
      {"Emscripten", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.platform) + (c.back ? " with back" : " without back"));
    auto play = MakeGame();
    // Set before loading, so the scene sees the platform from its first frame.
    play->backend.SetPlatform(c.platform);
    ASSERT_TRUE(play->Load("exitprompt")) << play->engine->error();
    play->Step(1);
    // Pressed after one full frame, so the scene is already running when the key arrives.
    if (c.back) play->backend.PressBack();
    play->Step(1);
    EXPECT_EQ(play->Get("prompt").activeSelf(), c.shown);
    play->Step(3);  // stays as it is: the key never closes it
    EXPECT_EQ(play->Get("prompt").activeSelf(), c.shown);
    EXPECT_EQ(play->backend.recordedPlatform().quits, 0);
  }
}

TEST_F(ExitPrompt, OnlyTheOpenPromptsConfirmButtonQuits) {
  auto play = MakeGame();
  ASSERT_TRUE(play->Load("exitprompt"));
  play->Step(1);
  const engine::Vec2 confirm{0.0f, -1.0f};
  Press(*play, confirm);  // the prompt is closed: its button is not there to press
  EXPECT_EQ(play->backend.recordedPlatform().quits, 0);

  play->backend.PressBack();
  play->Step(1);
  ASSERT_TRUE(play->Get("prompt").activeSelf());
  // The press is written out because Press drops the result of Step. The first step still returns
  // true, so touching the button does not quit; lifting the finger does.
  play->TouchWorld(1, confirm);
  ASSERT_TRUE(play->Step(1));
  play->backend.TouchUp(1);
  EXPECT_FALSE(play->Step(1));  // the engine stops after the quit
  EXPECT_EQ(play->backend.recordedPlatform().quits, 1);
  EXPECT_TRUE(play->engine->quitRequested());
}

}  // namespace
}  // namespace frontendtest
