#include <cmath>

#include "frontend/saved_keys.h"
#include "tests/game/game_fixture.h"

namespace gametest {
namespace {

using engine::Vec2;
using game::TestManager;

struct AimCase {
  Vec2 left, right;
  float angleL, angleR;
};

TEST(Aim, AnglesAboutTheOriginInSinglePrecision) {
  const AimCase cases[] = {
      {{-2.0f, 4.0f}, {2.0f, 4.0f}, 26.57f, -206.57f},
      {{0.0f, 3.0f}, {0.0f, 3.0f}, 0.0f, -180.0f},
      {{-3.0f, 0.0f}, {3.0f, 0.0f}, 90.0f, 90.0f},
  };
  for (const AimCase& c : cases) {
    TestManager tm;
    tm.touchPointL = c.left;
    tm.touchPointR = c.right;
    tm.AimTurrets();
    EXPECT_NEAR(tm.angleL, c.angleL, 0.005f) << c.left.x << "," << c.left.y;
    EXPECT_NEAR(tm.angleR, c.angleR, 0.005f) << c.right.x << "," << c.right.y;
  }
}

class Turrets : public GameTest {
 protected:
  // Bolts that stand at the muzzle: fired in the frame just stepped.
  static int FreshBolts(engine::HeadlessGame& play, const char* muzzle) {
    const engine::Vec3 at = play.Get(muzzle).WorldPosition();
    int n = 0;
    for (engine::GameObject* b : play.engine->scene()->FindActiveWithTag("laser")) {
      const engine::Vec3 p = b->WorldPosition();
      n += std::fabs(p.x - at.x) < 1e-4f && std::fabs(p.y - at.y) < 1e-4f ? 1 : 0;
    }
    return n;
  }
};

struct TouchCase {
  const char* name;
  std::string fingers;  // one letter per finger, in the order they go down: L or R half
  int shotsL, shotsR;   // in 128 frames of 1/64 s at the 0.2 s interval
};

class Touches : public Turrets, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(Touches, EachTouchOfTheFirstTwoAddsTheFrameTimeToItsSide) {
  const TouchCase& c = GetParam();
  auto play = OpenGameScene(/*aliens=*/false);
  play->backend.SetFrameTime(1.0f / 64.0f);
  StartPlay(*play, /*brainTest=*/true);
  for (size_t i = 0; i < c.fingers.size(); ++i) {
    play->TouchWorld(static_cast<int>(i), c.fingers[i] == 'L' ? Vec2{-1.5f, 3.0f} : Vec2{1.5f, 3.0f});
  }
  int shotsL = 0, shotsR = 0;
  for (int frame = 0; frame < 128; ++frame) {
    play->Step(1);
    shotsL += FreshBolts(*play, "turretLpoint");
    shotsR += FreshBolts(*play, "turretRpoint");
  }
  EXPECT_EQ(shotsL, c.shotsL);
  EXPECT_EQ(shotsR, c.shotsR);
  EXPECT_EQ(CountNamed(*play, "laser.wav"), c.shotsL + c.shotsR);
}

INSTANTIATE_TEST_SUITE_P(Fingers, Touches,
                         ::testing::Values(TouchCase{"OneLeft", "L", 9, 0},  // every 13th frame: 0.203 > 0.2
                                           TouchCase{"OneRight", "R", 0, 9},
                                           TouchCase{"TwoOnOneHalf", "LL", 19, 0},  // 13 touch-frames a shot, two a frame
                                           TouchCase{"BothHalves", "LR", 9, 9},
                                           TouchCase{"ThirdFingerDoesNothing", "LRL", 9, 9},
                                           TouchCase{"ThirdFingerOnTheOtherHalf", "RRL", 0, 19}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Turrets, ATurretTurnsToTheAngleOfThePreviousAimStep) {
  auto play = OpenGameScene(/*aliens=*/false);
  StartPlay(*play, /*brainTest=*/true);
  play->TouchWorld(0, {-2.0f, 4.0f});
  play->Step(1);
  TestManager& tm = Manager(*play);
  EXPECT_EQ(play->Get("turretL").transform().rotation, 0.0f);
  EXPECT_NEAR(tm.angleL, 26.57f, 0.005f);
  EXPECT_EQ(tm.touchPointL, (Vec2{-2.0f, 4.0f}));
  play->Step(1);
  EXPECT_NEAR(play->Get("turretL").transform().rotation, 26.57f, 0.005f);
  // The untouched side keeps its rotation while its angle is still worked out.
  EXPECT_EQ(play->Get("turretR").transform().rotation, 0.0f);
  EXPECT_EQ(tm.angleR, -90.0f);  // from the stored touch point (0, 0)
}

TEST_F(Turrets, ATouchOnAnotherObjectOrNothingFiresNothing) {
  auto play = OpenGameScene(/*aliens=*/false);
  StartPlay(*play, /*brainTest=*/true);
  play->Get("Lscreen").SetActive(false);
  play->TouchWorld(0, {-0.5f, -0.5f});  // the shield
  play->TouchWorld(1, {-1.5f, 3.0f});   // nothing there now
  play->Step(60);
  EXPECT_EQ(Manager(*play).touchHit, nullptr);  // the last touch of the frame found nothing
  EXPECT_EQ(Manager(*play).fireTimerL, 0.0f);
  EXPECT_EQ(Manager(*play).fireTimerR, 0.0f);
  EXPECT_EQ(CountNamed(*play, "laser.wav"), 0);
}

TEST_F(Turrets, ABoltFliesTowardTheAimMarkerAndReturnsToThePoolOffView) {
  auto play = OpenGameScene(/*aliens=*/false);
  TestManager& tm = Manager(*play);
  tm.FireL();
  auto bolts = play->engine->scene()->FindActiveWithTag("laser");
  ASSERT_EQ(bolts.size(), 1u);
  engine::GameObject* bolt = bolts[0];
  EXPECT_EQ(bolt->body->velocity, (Vec2{0.0f, 5.0f}));  // target straight up, laserSpeed 5
  EXPECT_EQ(tm.fireDirL, (Vec2{0.0f, 4.0f}));
  EXPECT_EQ(CountNamed(*play, "laser.wav"), 1);
  // From y = 1.7 at 5 units a second it is out of the view (5 + its half length) in about 0.7 s.
  int frames = 0;
  while (bolt->activeSelf() && frames < 120) {
    play->Step(1);
    ++frames;
  }
  EXPECT_FALSE(bolt->activeSelf());
  EXPECT_NEAR(static_cast<float>(frames) / 60.0f, 0.7f, 0.05f);
  tm.FireR();
  EXPECT_TRUE(bolt->activeSelf()) << "the oldest free bolt is fired again";
  EXPECT_EQ(bolt->body->velocity, (Vec2{0.0f, -5.0f}));
}

TEST_F(Turrets, NoFreeBoltFiresNothingAndPlaysNothing) {
  auto play = MakeGame();
  ASSERT_TRUE(play->Load("testmode")) << play->engine->error();
  for (game::ObjectPoolItem& item : Pool(*play).itemsToPool) {
    if (item.objectToPool->tag() == "laser") item = {item.objectToPool, 0, false};
  }
  play->Step(1);
  Manager(*play).FireL();
  EXPECT_TRUE(play->engine->scene()->FindActiveWithTag("laser").empty());
  EXPECT_EQ(CountNamed(*play, "laser.wav"), 0);
}

struct IntervalCase {
  float brainpower;
  float interval;
};

TEST_F(Turrets, GameModeIntervalsShrinkWithBrainPowerButNeverBelowATenth) {
  const IntervalCase cases[] = {{0.0f, 0.2f}, {0.5f, 0.15f}, {1.0f, 0.1f}, {1.02f, 0.1f}, {3.0f, 0.1f}};
  for (const IntervalCase& c : cases) {
    SCOPED_TRACE(c.brainpower);
    game::ResetSharedState();
    auto play = MakeGame();
    game::Store(play->backend.preferences(), game::SavedKeys::brp2, c.brainpower);
    ASSERT_TRUE(play->Load("testmode"));
    WithoutAliens(*play);
    play->Step(1);
    play->backend.SetFrameTime(1.0f / 64.0f);
    StartPlay(*play, /*brainTest=*/false);
    TestManager& tm = Manager(*play);
    EXPECT_FLOAT_EQ(tm.fireIntervalL, c.interval);
    EXPECT_FLOAT_EQ(tm.fireIntervalR, c.interval);
    EXPECT_GE(tm.fireIntervalL, 0.1f);
    // The touch step keeps running: a held finger fires.
    play->TouchWorld(0, {-1.5f, 3.0f});
    play->Step(64);
    EXPECT_GE(CountNamed(*play, "laser.wav"), 4);
    // The brain test ignores brain power.
    tm.TestMode();
    EXPECT_EQ(tm.fireIntervalL, 0.2f);
  }
}

struct CleanUpCase {
  const char* op;
  const char* tag;
};

TEST_F(Turrets, CleanUpOperationsHideEveryActiveObjectOfTheirTagOnly) {
  const CleanUpCase cases[] = {{"DestroyLaser", "laser"}, {"DestroyAlien", "alien"}, {"DestroyFX", "FX"}};
  for (const CleanUpCase& c : cases) {
    SCOPED_TRACE(c.op);
    game::ResetSharedState();
    auto play = OpenGameScene(/*aliens=*/true);
    game::ObjectPooler& pool = Pool(*play);
    // Off view and apart, so nothing hides by itself before the clean-up.
    for (const char* tag : {"laser", "alien", "FX", "pfx"}) {
      for (int i = 0; i < 3; ++i) pool.GetPooledObject(tag)->SetActive(true);
    }
    TestManager& tm = Manager(*play);
    const engine::OperationInfo* op = tm.classInfo().FindOperation(c.op);
    ASSERT_NE(op, nullptr);
    op->call(tm, 0);
    EXPECT_TRUE(play->engine->scene()->FindActiveWithTag(c.tag).empty());
    for (const char* other : {"laser", "alien", "FX", "pfx"}) {
      if (std::string(other) != c.tag) {
        EXPECT_EQ(play->engine->scene()->FindActiveWithTag(other).size(), 3u) << other;
      }
    }
    op->call(tm, 0);  // with none active: nothing happens
  }
}

}  // namespace
}  // namespace gametest
