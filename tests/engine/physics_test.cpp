#include <gtest/gtest.h>

#include <algorithm>

#include "engine/collider.h"
#include "engine/scene.h"
#include "engine/scene_error.h"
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

// Colliders in layers: only pairs whose layers meet are tested; a touch zone answers
// point queries and takes part in no contact.
class LayersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game.Load("layers")) << game.engine->error();
    game.backend.SetFrameTime(0.1f);
    Journal().clear();
  }
  std::vector<std::string> Sorted() {
    std::vector<std::string> j = Journal();
    std::erase_if(j, [](const std::string& e) { return e.find(":Enter:") == std::string::npos; });
    std::sort(j.begin(), j.end());
    return j;
  }
  engine::HeadlessGame game{RegisterTestClasses, {TOLVARIN_ENGINE_FIXTURES}};
};

TEST_F(LayersTest, OnlyLayersThatMeetAreInContactAndTheDefaultLayerMeetsAll) {
  ASSERT_TRUE(game.Step(1));
  // All six overlap one another; a meets b (listed on one side only), nothing lists c,
  // the default layer meets everything, the zone meets nothing.
  EXPECT_EQ(Sorted(), (std::vector<std::string>{
                          "a1:Enter:b1", "a1:Enter:plain", "a2:Enter:b1", "a2:Enter:plain", "b1:Enter:a1",
                          "b1:Enter:a2", "b1:Enter:plain", "c1:Enter:plain", "plain:Enter:a1", "plain:Enter:a2",
                          "plain:Enter:b1", "plain:Enter:c1"}));
  EXPECT_EQ(game.engine->scene()->physics().LayerCount(), 4);
}

TEST_F(LayersTest, ContactsOfOneSubStepAreHandedOutInTheOrderTheCollidersWereAdded) {
  ASSERT_TRUE(game.Step(1));
  // Pairs by the lower collider first, then the higher; each pair to both sides, the
  // lower one first: not the order the broad phase happened to find them in.
  std::vector<std::string> heard = Journal();
  std::erase_if(heard, [](const std::string& e) { return e.find(":Enter:") == std::string::npos; });
  EXPECT_EQ(heard, (std::vector<std::string>{
                       "a1:Enter:b1", "b1:Enter:a1", "a1:Enter:plain", "plain:Enter:a1", "a2:Enter:b1",
                       "b1:Enter:a2", "a2:Enter:plain", "plain:Enter:a2", "b1:Enter:plain", "plain:Enter:b1",
                       "c1:Enter:plain", "plain:Enter:c1"}));
}

TEST_F(LayersTest, OneLayerTooManyIsAnErrorNamingTheSceneFile) {
  // The loader refuses such a file; a collider added by code meets the same limit.
  auto& scene = *game.engine->scene();
  auto add = [&](const std::string& layer) {
    engine::GameObject& o = scene.CreateObject("extra-" + layer, nullptr);
    o.collider = engine::Collider{};
    o.collider->layer = layer;
    scene.physics().Register(o);
  };
  for (int n = scene.physics().LayerCount(); n < engine::Physics::kMaxLayers; ++n) add("x" + std::to_string(n));
  EXPECT_EQ(scene.physics().LayerCount(), engine::Physics::kMaxLayers);
  try {
    add("onemore");
    FAIL() << "a 32nd layer was taken";
  } catch (const engine::SceneError& e) {
    EXPECT_EQ(e.file(), scene.file());
    EXPECT_NE(std::string(e.what()).find("at most 31 contact layers"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("'onemore'"), std::string::npos) << e.what();
  }
  EXPECT_EQ(scene.physics().LayerCount(), engine::Physics::kMaxLayers);
  ASSERT_TRUE(game.Step(1));
}

TEST_F(LayersTest, ATouchZoneAnswersPointQueriesAndAHiddenColliderLeavesTheBroadPhase) {
  ASSERT_TRUE(game.Step(1));
  auto& physics = game.engine->scene()->physics();
  EXPECT_EQ(physics.OverlapPoint({1.5f, 1.5f}), &game.Get("zone"));
  EXPECT_EQ(physics.OverlapPoint({0.0f, 0.0f}), &game.Get("zone"));  // nearest: z -5
  EXPECT_EQ(physics.OverlapPoint({3.0f, 0.0f}), nullptr);
  EXPECT_EQ(physics.ProxyCount(), 5);  // the zone is in no tree
  game.Get("a1").SetActive(false);
  game.Get("zone").SetActive(false);
  ASSERT_TRUE(game.Step(1));
  EXPECT_EQ(physics.ProxyCount(), 4);
  EXPECT_EQ(physics.OverlapPoint({1.5f, 1.5f}), nullptr);
  EXPECT_EQ(physics.OverlapPoint({0.0f, 0.0f}), &game.Get("a2"));

  // Shown again where it still overlaps: its contacts begin afresh.
  Journal().clear();
  game.Get("a1").SetActive(true);
  ASSERT_TRUE(game.Step(1));
  EXPECT_EQ(physics.ProxyCount(), 5);
  EXPECT_EQ(Sorted(), (std::vector<std::string>{"a1:Enter:b1", "a1:Enter:plain", "b1:Enter:a1", "plain:Enter:a1"}));
}

}  // namespace
}  // namespace enginetest
