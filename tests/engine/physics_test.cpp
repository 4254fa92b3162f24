#include <gtest/gtest.h>

#include <algorithm>

#include "tests/engine/test_classes.h"

namespace enginetest {
namespace {

int CountOf(const std::string& entry) {
  return static_cast<int>(std::count(Journal().begin(), Journal().end(), entry));
}

class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game.Load("physics")) << game.engine->error();
    game.backend.SetFrameTime(0.1f);
  }
  engine::HeadlessGame game{RegisterTestClasses, {TOLVARIN_ENGINE_FIXTURES}};
};

TEST_F(PhysicsTest, FastBodyCannotPassAThinColliderInALongFrame) {
  // 22 units/s over 0.1 s frames would step 2.2 units at a time past a 0.05-wide wall.
  Journal().clear();
  ASSERT_TRUE(game.Step(3));
  EXPECT_EQ(CountOf("fast:Enter:wall"), 1);
  EXPECT_EQ(CountOf("wall:Enter:fast"), 1);
  EXPECT_GT(game.Get("fast").WorldPosition().x, 1.0f);  // it flew on through
  EXPECT_GE(game.engine->scene()->physics().lastSubSteps(), 24);
}

TEST_F(PhysicsTest, TwoMovingBodiesBothHearOfTheirContact) {
  Journal().clear();
  ASSERT_TRUE(game.Step(12));
  EXPECT_EQ(CountOf("left:Enter:right"), 1);
  EXPECT_EQ(CountOf("right:Enter:left"), 1);
}

TEST_F(PhysicsTest, ObjectHiddenByAnEarlierContactOfTheSameSubStepHearsNoMore) {
  Journal().clear();
  ASSERT_TRUE(game.Step(1));
  // The hider touches both at once; its first contact hides it, so it hears one only,
  // while each of the two still hears of the hider.
  int hiderHeard = CountOf("hider:Enter:t1") + CountOf("hider:Enter:t2");
  EXPECT_EQ(hiderHeard, 1);
  EXPECT_EQ(CountOf("t1:Enter:hider"), 1);
  EXPECT_EQ(CountOf("t2:Enter:hider"), 1);
  EXPECT_FALSE(game.Get("hider").activeSelf());
}

TEST_F(PhysicsTest, ContactWithAStaticColliderAndBackOnReuse) {
  ASSERT_TRUE(game.Step(1));
  auto& hider = game.Get("hider");
  Journal().clear();
  // Shown again where it still overlaps: a reused object starts afresh, contacts too.
  hider.SetActive(true);
  ASSERT_TRUE(game.Step(1));
  EXPECT_EQ(CountOf("hider:Enter:t1") + CountOf("hider:Enter:t2"), 1);
}

TEST_F(PhysicsTest, InactiveCollidersTouchNothingAndFollowTheirObject) {
  auto& wall = game.Get("wall");
  wall.SetActive(false);
  Journal().clear();
  ASSERT_TRUE(game.Step(3));
  EXPECT_EQ(CountOf("fast:Enter:wall"), 0);
  // Moved and scaled up while hidden: shown again, it is where its object is.
  auto& fast = game.Get("fast");
  fast.body->velocity = {0.0f, 0.0f};
  wall.transform().position = fast.WorldPosition();
  wall.transform().scale = {4.0f, 1.0f, 1.0f};
  wall.SetActive(true);
  ASSERT_TRUE(game.Step(1));
  EXPECT_EQ(CountOf("fast:Enter:wall"), 1);
}

TEST_F(PhysicsTest, PointQueryReturnsTheNearestColliderHit) {
  ASSERT_TRUE(game.Step(1));
  auto& physics = game.engine->scene()->physics();
  EXPECT_EQ(physics.OverlapPoint({2.0f, -2.0f}), &game.Get("zoneFront"));
  EXPECT_EQ(physics.OverlapPoint({2.8f, -2.8f}), &game.Get("zoneBack"));
  EXPECT_EQ(physics.OverlapPoint({-4.0f, -2.0f}), nullptr);
}

}  // namespace
}  // namespace enginetest
