/*
 * Plays the start scene frame by frame and checks how GameStart turns event codes into visible
 * steps. Clip events put a code in the static GameStart::state; the next frame applies the step
 * for that code, if there is one, and sets the state back to 0. The tests therefore read the state
 * before a frame and compare objects, pose and clips after it. The saved tmClear value links the
 * runs: reaching the game stores 1, and that value brings up the skip button.
 */
#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "frontend/game_start.h"
#include "frontend/saved_keys.h"
#include "tests/frontend/frontend_fixture.h"

namespace frontendtest {
namespace {

using game::GameStart;
using game::SavedKeys;
using Names = std::set<std::string>;

// The walkthrough's objects whose showing and hiding the steps decide.
const char* const kTracked[] = {"rhand",  "lhand",  "rbrain", "lbrain", "rarrow", "larrow", "earth",
                                "text01", "text02", "text03", "text04", "text05", "text06", "text09",
                                "black",  "skipB",  "shield", "shieldM", "miniBlt"};

class Walkthrough : public FrontendTest {
 protected:
  // The saved value has to be in the preferences before the scene loads, because the tests look at
  // the skip button after a single frame. Without an argument the key stays absent, which is a
  // different case from a stored 0.
  std::unique_ptr<engine::HeadlessGame> OpenStart(std::optional<int> tmClear = std::nullopt) {
    auto play = MakeGame();
    if (tmClear) game::Store(play->backend.preferences(), SavedKeys::tmClear, *tmClear);
    // Ten frames make one second of game time, so the frame limits in the tests are short: 100
    // frames are 10 seconds.
    play->backend.SetFrameTime(0.1f);
    EXPECT_TRUE(play->Load("start")) << play->engine->error();
    play->Step(1);
    return play;
  }

  static Names Shown(engine::HeadlessGame& play) {
    Names shown;
    for (const char* name : kTracked) {
      if (play.Get(name).activeSelf()) shown.insert(name);
    }
    return shown;
  }

  static int Pose(engine::HeadlessGame& play) { return play.Get("miniB").animator->GetInteger("state"); }
};

TEST_F(Walkthrough, ClipEventsRunEveryStepInOrderAndTheLastOneOpensTheGame) {
  struct Step {
    Names shown;                                             // every tracked object shown afterwards
    int pose;                                                // the mini brain's "state"
    std::vector<std::pair<std::string, std::string>> clips;  // started: object, clip
  };
  // Starting from earth and the black cover; the light comes on between steps 6 and 7.
  const std::map<int, Step> steps = {
      {1, {{"earth", "black", "text01", "rbrain", "lbrain"}, 0, {{"text01", "text01_in"}}}},
      {2, {{"earth", "black", "text01", "lbrain", "rarrow", "rhand", "text02"}, 2, {{"text02", "text02_in"}}}},
      {4, {{"earth", "black", "text01", "rbrain", "larrow", "lhand", "text03"}, 4, {{"text03", "text03_in"}}}},
      {6, {{"earth", "black", "text04"}, 6, {{"text04", "text04_in"}}}},
      {7, {{"earth", "black", "text04", "miniBlt", "lhand", "rhand"}, 6, {}}},
      {8, {{"earth", "black", "text04", "miniBlt", "lhand", "rhand", "text05"}, 8, {{"text05", "text07_in"}}}},
      {9,
       {{"earth", "black", "miniBlt", "text06", "shield", "shieldM"},
        9,
        {{"text06", "text06_in"}, {"bg01", "fi_bg"}, {"rbrain", "fi_rbrain"}}}},
      {10, {{"black", "text09"}, 10, {}}},
      {11, {{"black", "text09"}, 10, {{"black", "fade_out"}}}},
  };
  auto play = OpenStart();
  EXPECT_EQ(Shown(*play), (Names{"earth", "black"}));

  std::vector<int> applied;
  std::vector<int> raised;
  std::map<int, int> held;  // frames a code without a step stayed pending
  for (int frame = 0; frame < 100 && SceneName(*play) == "start"; ++frame) {
    // Read before the frame runs, because applying the step clears the code and nothing would tell
    // afterwards which step it was.
    const int pending = GameStart::state;
    const Names before = Shown(*play);
    ASSERT_TRUE(play->Step(1));
    // Once the scene has changed, the objects of the start scene can no longer be compared, so the
    // loop ends before looking at them.
    if (SceneName(*play) != "start") break;
    // A code counts as raised when it is new after the frame; one that merely stays pending, as 3
    // does until 4 arrives, is not counted twice.
    if (GameStart::state != 0 && GameStart::state != pending) raised.push_back(GameStart::state);
    auto step = steps.find(pending);
    if (step == steps.end()) {
      if (pending == 3 || pending == 5) {
        // No step: nothing changes and the code stays pending until the next event.
        EXPECT_EQ(Shown(*play), before);
        EXPECT_TRUE(GameStart::state == pending || GameStart::state == pending + 1) << GameStart::state;
        if (GameStart::state == pending) ++held[pending];
      }
      continue;
    }
    SCOPED_TRACE("step " + std::to_string(pending));
    applied.push_back(pending);
    EXPECT_EQ(GameStart::state, 0);
    EXPECT_EQ(Shown(*play), step->second.shown);
    EXPECT_EQ(Pose(*play), step->second.pose);
    // Pose 0 is the starting pose and has no clip to look for. For a carried-over pose the earlier
    // clip must still be playing: after step 7 that is pose6.
    if (step->second.pose != 0) {
      EXPECT_TRUE(play->Get("miniB").clips->IsPlaying("pose" + std::to_string(step->second.pose)));
    }
    for (const auto& [object, clip] : step->second.clips) {
      EXPECT_TRUE(play->Get(object).clips->IsPlaying(clip)) << clip << " on " << object;
    }
  }
  EXPECT_EQ(raised, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  EXPECT_EQ(applied, (std::vector<int>{1, 2, 4, 6, 7, 8, 9, 10, 11}));
  // Shows that the waiting really happened: if 4 followed 3 within one frame, the check that a
  // code stays pending would never have been tried.
  EXPECT_GT(held[3], 0);
  EXPECT_GT(held[5], 0);
  // The end of the fade hands over to the game scene, and from now on skipping is offered.
  EXPECT_EQ(SceneName(*play), "testmode");
  EXPECT_EQ(game::Load(play->backend.preferences(), SavedKeys::tmClear), 1);
  // The same game is used again, so its preferences still hold the value stored on the way to the
  // game scene.
  ASSERT_TRUE(play->Load("start"));
  play->Step(1);
  EXPECT_TRUE(play->Get("skipB").activeSelf());
}

TEST_F(Walkthrough, OfTwoEventsInOneFrameOnlyTheLaterIsApplied) {
  auto play = OpenStart();
  engine::GameObject& director = play->Get("director");
  // The director's own clip is stopped first, so that its events cannot mix with the two codes
  // under test.
  director.clips->StopAll();
  director.clips->Play("pair");  // raises 7, then 8, within one frame
  play->Step(1);
  // The events come after the frame's step has been handled, so 8 has replaced 7 but is not
  // applied until the next frame.
  EXPECT_EQ(GameStart::state, 8);
  play->Step(1);
  EXPECT_EQ(GameStart::state, 0);
  EXPECT_EQ(Shown(*play), (Names{"earth", "black", "text05"}));  // no hands from step 7
  EXPECT_EQ(Pose(*play), 8);
}

TEST_F(Walkthrough, SkipButtonShowsOnlyOnceTheWalkthroughWasFollowedToTheGame) {
  // Only a stored 1 shows the button; an absent key, 0 and even 2 leave it hidden.
  const std::pair<std::optional<int>, bool> cases[] = {{std::nullopt, false}, {0, false}, {1, true}, {2, false}};
  for (const auto& [tmClear, shown] : cases) {
    SCOPED_TRACE(tmClear ? std::to_string(*tmClear) : "absent");
    auto play = OpenStart(tmClear);
    EXPECT_EQ(play->Get("skipB").activeSelf(), shown);
    EXPECT_TRUE(play->Get("black").activeSelf());
  }
}

TEST_F(Walkthrough, SkipFadesOutOverWhatIsShowingAndThenOpensTheGame) {
  // The stored 1 is what makes the skip button available to press.
  auto play = OpenStart(1);
  // Waits up to two seconds of game time for the first text, so that the skip happens with a
  // step's objects on the screen.
  for (int i = 0; i < 20 && !play->Get("text01").activeSelf(); ++i) play->Step(1);
  ASSERT_TRUE(play->Get("text01").activeSelf());
  const Names before = Shown(*play);
  Press(*play, play->Get("skipB").WorldPosition().xy());
  // Applied in the frame of the press: the fade plays and nothing else changes.
  EXPECT_EQ(GameStart::state, 0);
  EXPECT_TRUE(play->Get("black").clips->IsPlaying("fade_out"));
  EXPECT_EQ(Shown(*play), before);
  EXPECT_EQ(RunUntilScene(*play, "testmode", 20), (std::vector<std::string>{"start", "testmode"}));
  EXPECT_EQ(game::Load(play->backend.preferences(), SavedKeys::tmClear), 1);
}

TEST_F(Walkthrough, BackgroundMovesAgainstTheTiltByAtMostOnePointTwo) {
  struct Case {
    engine::Vec3 tilt;
    engine::Vec3 expected;
  };
  // The expected x and y are the tilt times -0.5, held within 1.2 either way, while z stays 2. A
  // tilt of 0.4 gives -0.2; 3.0 would give -1.5 and is held at -1.2; -2.4 lands exactly on the
  // limit of 1.2.
  const Case cases[] = {
      {{0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, 2.0f}},    // flat
      {{1.0f, 0.0f, 0.0f}, {-0.5f, 0.0f, 2.0f}},    // fully to one side
      {{0.4f, -0.8f, 0.0f}, {-0.2f, 0.4f, 2.0f}},
      {{3.0f, -3.0f, 0.0f}, {-1.2f, 1.2f, 2.0f}},   // a shake clamps
      {{-2.4f, 2.5f, 0.0f}, {1.2f, -1.2f, 2.0f}},
  };
  auto play = OpenStart();
  for (const Case& c : cases) {
    play->backend.SetAcceleration(c.tilt);
    play->Step(1);
    // One frame is enough to reach the new place whatever the case before it left, so the cases do
    // not depend on their order.
    const engine::Vec3 at = play->Get("bg01").WorldPosition();
    EXPECT_FLOAT_EQ(at.x, c.expected.x) << c.tilt.x;
    EXPECT_FLOAT_EQ(at.y, c.expected.y) << c.tilt.y;
    EXPECT_FLOAT_EQ(at.z, c.expected.z);
  }
}

}  // namespace
}  // namespace frontendtest
