/*
 * Runs fixture scenes in a headless game with a fixed frame time, so that waits and clip positions
 * fall on known frames. Behaviours write what they do to a shared journal, which the tests clear
 * and then compare as text. The first half follows routines from their start to their resumption
 * or early end; the second plays clips and reads the poses and events they leave.
 */
#include <gtest/gtest.h>

#include "tests/engine/test_classes.h"

namespace enginetest {
namespace {

using Strings = std::vector<std::string>;

class RoutineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Journal().clear();
    ASSERT_TRUE(game.Load("routines")) << game.engine->error();
    game.backend.SetFrameTime(0.1f);
    ASSERT_TRUE(game.Step(1));
    // The pointer belongs to the scene loaded above, so it is fetched after the load and not used
    // once another scene is loaded.
    waiter = game.Get("waiter").GetBehaviour<Waiter>();
  }
  engine::HeadlessGame game{RegisterTestClasses, {TOLVARIN_ENGINE_FIXTURES}};
  Waiter* waiter = nullptr;
};

// The frame number in an entry "what@frame/drawn".
int FrameOf(const std::string& entry) {
  // For "before@2/2" the '@' is at 6 and the '/' at 8, so one character is taken from 7 and the
  // result is 2.
  size_t at = entry.find('@');
  return std::stoi(entry.substr(at + 1, entry.find('/') - at - 1));
}

TEST_F(RoutineTest, WaitSecondsCountsGameTimeAndAlwaysLastsIntoANewFrame) {
  struct Case {
    float seconds;
    int framesLater;  // with 0.1 s frames
  };
  // After two frames only 0.2 s have passed, so a wait of 0.25 s ends in the third. Waits of 0 and
  // 0.03 s still take one whole frame.
  const Case cases[] = {{0.0f, 1}, {0.03f, 1}, {0.1f, 1}, {0.25f, 3}, {0.3f, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    Journal().clear();
    waiter->StartRoutine(waiter->WaitFor(c.seconds));
    ASSERT_EQ(Journal().size(), 1u);  // the first part runs at once
    ASSERT_TRUE(game.Step(5));
    ASSERT_EQ(Journal().size(), 2u);
    EXPECT_EQ(FrameOf(Journal()[1]) - FrameOf(Journal()[0]), c.framesLater);
  }
}

TEST_F(RoutineTest, WaitEndOfFrameResumesAfterTheFrameIsDrawn) {
  ASSERT_TRUE(game.Step(1));  // frame 2, 2 drawn
  Journal().clear();
  waiter->StartRoutine(waiter->WaitFrameEnd());
  ASSERT_TRUE(game.Step(2));
  // The routine starts between frames, so its first entry still carries frame 2. "end" shows 3
  // drawn, not 2, which proves that it ran after the drawing of frame 3.
  EXPECT_EQ(Journal(), (Strings{"before@2/2", "end@3/3", "end2@4/4"}));
}

TEST_F(RoutineTest, RoutinesEndWithTheirSceneAndWithTheirObject) {
  // The counter is static and outlives a single test, so it is set to zero first.
  Waiter::liveGuards = 0;
  waiter->StartRoutine(waiter->WaitFor(5.0f));
  EXPECT_EQ(Waiter::liveGuards, 1);
  EXPECT_EQ(game.engine->scene()->routines().pending(), 1u);
  // Hidden when it would resume: it ends there.
  game.Get("waiter").SetActive(false);
  game.backend.SetFrameTime(1.0f);
  // Six frames of 1 s pass the end of the 5 s wait.
  ASSERT_TRUE(game.Step(6));
  EXPECT_EQ(Waiter::liveGuards, 0);
  EXPECT_EQ(game.engine->scene()->routines().pending(), 0u);

  game.Get("waiter").SetActive(true);
  waiter->StartRoutine(waiter->WaitFor(5.0f));
  EXPECT_EQ(Waiter::liveGuards, 1);
  ASSERT_TRUE(game.Load("routines"));
  // No frame was stepped since the routine started, so it is the new load that ends it, not the
  // end of its wait.
  EXPECT_EQ(Waiter::liveGuards, 0);
}

class ClipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Journal().clear();
    ASSERT_TRUE(game.Load("clips")) << game.engine->error();
    actor = &game.Get("actor");
    hat = &game.Get("hat");
  }
  engine::HeadlessGame game{RegisterTestClasses, {TOLVARIN_ENGINE_FIXTURES}};
  engine::GameObject* actor = nullptr;
  engine::GameObject* hat = nullptr;
};

Strings Events() {
  Strings out;
  for (const auto& e : Journal()) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // that takes in Mark5 and Mark9 alike.
    if (e == "actor:Ping" || e.rfind("actor:Mark", 0) == 0) out.push_back(e);
  }
  return out;
}

TEST_F(ClipTest, TracksInterpolateAndEventsFireOnceEachTheEndOneToo) {
  game.backend.SetFrameTime(0.3f);
  ASSERT_TRUE(actor->clips->Play("walk"));
  ASSERT_TRUE(game.Step(1));  // t = 0.3
  EXPECT_EQ(Events(), (Strings{"actor:Ping"}));
  // x moves 4 units a second: 0.3 s gives 1.2, and 0.5 s gives the 2.0 expected after Stop further
  // down.
  EXPECT_FLOAT_EQ(actor->transform().position.x, 1.2f);
  EXPECT_FLOAT_EQ(actor->transform().position.y, 0.6f);
  EXPECT_FLOAT_EQ(actor->transform().position.z, 3.0f);  // a key without z leaves z alone
  EXPECT_NEAR(hat->sprite->color.a, 0.7f, 1e-6f);
  EXPECT_FLOAT_EQ(hat->sprite->color.g, 0.4f);  // a null key part keeps the object's colour
  EXPECT_TRUE(hat->activeSelf());
  ASSERT_TRUE(game.Step(1));  // t = 0.6
  EXPECT_EQ(Events(), (Strings{"actor:Ping", "actor:Mark5"}));
  EXPECT_FALSE(hat->activeSelf());
  ASSERT_TRUE(game.Step(3));  // past the end
  EXPECT_EQ(Events(), (Strings{"actor:Ping", "actor:Mark5", "actor:Mark9"}));
  EXPECT_FALSE(actor->clips->IsPlaying("walk"));
  EXPECT_FLOAT_EQ(actor->transform().position.x, 4.0f);
}

TEST_F(ClipTest, EndEventOfAFrameThatLandsExactlyOnTheEndFiresOnce) {
  game.backend.SetFrameTime(0.5f);
  actor->clips->Play("walk");
  // The frames after the end are there to catch a second firing.
  ASSERT_TRUE(game.Step(4));
  EXPECT_EQ(Events(), (Strings{"actor:Ping", "actor:Mark5", "actor:Mark9"}));
}

TEST_F(ClipTest, LoopingClipFiresItsEndEventEveryRound) {
  game.backend.SetFrameTime(0.1f);
  actor->clips->Play("spin");
  ASSERT_TRUE(game.Step(10));  // 1.0 s = two and a half rounds
  EXPECT_EQ(Events(), (Strings{"actor:Ping", "actor:Ping"}));
  EXPECT_TRUE(actor->clips->IsPlaying("spin"));
  // A round lasts 0.4 s, so 1.0 s leaves the clip halfway through its third.
  EXPECT_NEAR(actor->transform().rotation, 180.0f, 1e-3f);
}

TEST_F(ClipTest, StopKeepsThePoseAndPlayRestarts) {
  game.backend.SetFrameTime(0.25f);
  actor->clips->Play("walk");
  ASSERT_TRUE(game.Step(2));
  actor->clips->Stop("walk");
  ASSERT_TRUE(game.Step(2));
  EXPECT_FLOAT_EQ(actor->transform().position.x, 2.0f);
  EXPECT_FALSE(actor->clips->IsPlaying("walk"));
  EXPECT_FALSE(actor->clips->Play("nonesuch"));
}

TEST_F(ClipTest, AnimatorParameterPicksTheClipAndAClipFileLoads) {
  game.backend.SetFrameTime(0.1f);
  actor->animator->SetInteger(*actor, "state", 2);
  // No frame has been stepped yet: setting the parameter starts the clip at once.
  EXPECT_TRUE(actor->clips->IsPlaying("pose"));
  ASSERT_TRUE(game.Step(3));
  EXPECT_FLOAT_EQ(actor->transform().scale.y, 3.0f);
  actor->animator->SetInteger(*actor, "state", 3);
  EXPECT_TRUE(actor->clips->IsPlaying("walk"));
  actor->animator->SetInteger(*actor, "state", 7);  // no state for 7: nothing changes
  EXPECT_TRUE(actor->clips->IsPlaying("walk"));
  EXPECT_EQ(actor->animator->GetInteger("state"), 7);
}

}  // namespace
}  // namespace enginetest
