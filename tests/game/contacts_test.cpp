/*
 * Puts pooled aliens and bolts at chosen spots, steps the headless game and checks what their
 * contacts leave behind: hidden objects, sounds, effects, energy and the static values of
 * TestManager. A shield hit costs energy at once and leaves requests: rB for a hit on the left, lB
 * for one on the right, sh for the camera shake. While play is running the manager's frame takes
 * them up; in the idle state they stay set, which lets tests read them directly.
 */
#include <cmath>

#include "aliens/particle.h"
#include "aliens/stress.h"
#include "aliens/tm_shockwave.h"
#include "main/laser.h"
#include "tests/game/game_fixture.h"

namespace gametest {
namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using game::TestManager;

class Contacts : public GameTest {
 protected:
  // The bolt is placed and stopped before it is shown. Two calls in a row give two bolts only
  // because the first is already shown and so no longer free.
  static GameObject* PlaceBolt(Vec3 at) {
    GameObject* bolt = game::ObjectPooler::SharedInstance->GetPooledObject("laser");
    bolt->SetWorldPosition(at);
    bolt->body->velocity = {0.0f, 0.0f};
    bolt->SetActive(true);
    return bolt;
  }
  static size_t Shown(engine::HeadlessGame& play, const char* tag) {
    return play.engine->scene()->FindActiveWithTag(tag).size();
  }
};

// The bolt and the alien overlap in both cases, so only the view decides: x = 0 lies inside it, x
// = 4.5 outside.
struct BoltCase {
  const char* name;
  Vec3 at;               // bolt and alien on the same spot
  bool alienDestroyed;
};

class BoltHits : public Contacts, public ::testing::WithParamInterface<BoltCase> {};

TEST_P(BoltHits, OnlyAnAlienInViewIsShotDown) {
  const BoltCase& c = GetParam();
  auto play = OpenGameScene(/*aliens=*/true);  // idle: no waves
  GameObject* alien = LaunchAlien(*play, c.at, {0.0f, 0.0f});
  GameObject* bolt = PlaceBolt(c.at);
  play->Step(1);
  EXPECT_EQ(!alien->activeSelf(), c.alienDestroyed);
  EXPECT_EQ(CountNamed(*play, "ex2.wav"), c.alienDestroyed ? 1 : 0);
  EXPECT_EQ(Shown(*play, "pfx"), c.alienDestroyed ? 1u : 0u);
  EXPECT_FALSE(bolt->activeSelf());  // shot home, or gone off view by its own frame step
  if (c.alienDestroyed) {
    GameObject* effect = play->engine->scene()->FindActiveWithTag("pfx")[0];
    EXPECT_EQ(effect->WorldPosition(), alien->WorldPosition());
  }
  EXPECT_EQ(TestManager::senergy, 10);
}

INSTANTIATE_TEST_SUITE_P(Views, BoltHits,
                         ::testing::Values(BoltCase{"InView", {0.0f, 3.5f, 0.0f}, true},
                                           BoltCase{"OffView", {4.5f, 3.5f, 0.0f}, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Contacts, ABoltOffViewIsNotHiddenByTheContactItselfNorByAnythingButAnAlien) {
  auto play = OpenGameScene();
  GameObject* offView = PlaceBolt({4.5f, 0.0f, 0.0f});
  GameObject* inView = PlaceBolt({0.0f, 3.5f, 0.0f});
  GameObject& alien = *LaunchAlien(*play, {4.5f, 0.0f, 0.0f}, {0.0f, 0.0f});
  // The contact is called directly and no frame follows, so the bolt's own frame step cannot hide
  // it and a change can come only from this call.
  offView->GetBehaviour<game::laser>()->OnTriggerEnter(alien);
  EXPECT_TRUE(offView->activeSelf());
  inView->GetBehaviour<game::laser>()->OnTriggerEnter(play->Get("shield"));
  EXPECT_TRUE(inView->activeSelf());
  inView->GetBehaviour<game::laser>()->OnTriggerEnter(alien);
  EXPECT_FALSE(inView->activeSelf());
}

// An alien that missed the shield goes back to the pool once it is out of view on its
// way out; one still coming in, or still in view, flies on.
struct StrayCase {
  const char* name;
  Vec3 at;
  // Judged together with the position: at x = 4.5 a velocity of 3 leads away from the view and -3
  // leads back in. Being outside or moving away is not enough alone; both together send an alien
  // back.
  Vec2 velocity;
  bool backInPool;
};

class Strays : public Contacts, public ::testing::WithParamInterface<StrayCase> {};

TEST_P(Strays, OnlyAnAlienLeavingTheViewGoesBackToThePool) {
  const StrayCase& c = GetParam();
  auto play = OpenGameScene();
  GameObject* alien = LaunchAlien(*play, c.at, c.velocity);
  play->Step(2);
  EXPECT_EQ(!alien->activeSelf(), c.backInPool);
  if (c.backInPool) {
    // A hidden copy is free again, and this one was the first free copy when it was launched, so
    // the next request must give it back.
    EXPECT_EQ(game::ObjectPooler::SharedInstance->GetPooledObject("alien"), alien);
  }
  EXPECT_EQ(TestManager::senergy, 10);
  EXPECT_EQ(CountNamed(*play, "ex2.wav"), 0);  // it just leaves: no explosion
  EXPECT_EQ(Shown(*play, "pfx"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Paths, Strays,
                         ::testing::Values(StrayCase{"OutOfViewFlyingOut", {4.5f, 3.0f, 0.0f}, {3.0f, 0.5f}, true},
                                           StrayCase{"OutOfViewBelowFlyingOut", {-1.0f, -7.0f, 0.0f}, {0.0f, -2.0f}, true},
                                           StrayCase{"OutOfViewComingIn", {4.5f, 3.0f, 0.0f}, {-3.0f, -0.5f}, false},
                                           StrayCase{"InViewFlyingOut", {0.0f, 3.8f, 0.0f}, {0.0f, 1.0f}, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Contacts, AHitOnTheCentreLineCostsEnergyAndShakesButAsksForNoShock) {
  auto play = OpenGameScene();
  GameObject* alien = LaunchAlien(*play, {0.0f, 3.0f, 0.0f}, {0.0f, -4.0f});
  for (int i = 0; i < 60 && alien->activeSelf(); ++i) play->Step(1);
  EXPECT_FALSE(alien->activeSelf());
  EXPECT_EQ(TestManager::senergy, 9);
  EXPECT_EQ(TestManager::sh, 1);
  EXPECT_EQ(TestManager::rB, 0);
  EXPECT_EQ(TestManager::lB, 0);
  EXPECT_EQ(CountNamed(*play, "ex1.wav"), 1);
  ASSERT_EQ(Shown(*play, "FX"), 1u);
  EXPECT_EQ(play->engine->scene()->FindActiveWithTag("FX")[0]->WorldPosition().x, 0.0f);
}

TEST_F(Contacts, SeveralHitsBetweenFramesCostOneUnitEachAndLeaveOneRequest) {
  auto play = OpenGameScene();
  // Already touching the shield's left side: all three strike in the same physics step.
  for (float y : {-0.3f, 0.0f, 0.3f}) LaunchAlien(*play, {-1.6f, y, 0.0f}, {0.0f, 0.0f});
  play->Step(1);
  // Energy counts every hit, 10 - 3 = 7, while rB is a mark that is set and not a sum. So the
  // first BrainShock below uses it up and shrinks the half from 1 to 0.91, and the second finds
  // nothing to do.
  EXPECT_EQ(TestManager::senergy, 7);
  EXPECT_EQ(TestManager::rB, 1);
  EXPECT_EQ(TestManager::lB, 0);
  EXPECT_EQ(CountNamed(*play, "ex1.wav"), 3);
  EXPECT_EQ(Shown(*play, "FX"), 3u);
  TestManager& tm = Manager(*play);
  tm.BrainShock();
  tm.BrainShock();
  EXPECT_FLOAT_EQ(play->Get("brainR").transform().scale.x, 0.91f);
  EXPECT_EQ(tm.shockTallyR, 10);
  EXPECT_EQ(play->Get("brainL").transform().scale.x, 1.0f);
}

TEST_F(Contacts, HitsOnBothSidesInOneFrameShockTheRightHalfFirstAndTheLeftOnTheNextFrame) {
  auto play = OpenGameScene(/*aliens=*/false);
  // Play has to be running before the aliens arrive, since the idle state leaves the requests
  // untouched. The pool is empty of aliens, so no wave adds hits, and LaunchAlien makes its two
  // from the template.
  StartPlay(*play, /*brainTest=*/false);
  LaunchAlien(*play, {-1.6f, 0.0f, 0.0f}, {0.0f, 0.0f});
  LaunchAlien(*play, {1.6f, 0.0f, 0.0f}, {0.0f, 0.0f});
  play->Step(1);
  // The hit on the left asked for the right half. One shock is given per frame: 1 - 0.09 = 0.91
  // here, while the left half's request stays set until the next step.
  EXPECT_FLOAT_EQ(play->Get("brainR").transform().scale.y, 0.91f);
  EXPECT_EQ(play->Get("brainL").transform().scale.y, 1.0f);
  EXPECT_TRUE(play->Get("brainR").clips->IsPlaying("brainColor"));
  EXPECT_EQ(TestManager::lB, 1);
  // The same frame drew the bar and shook the camera.
  EXPECT_EQ(play->Get("energybar").transform().scale.x, 8.0f);
  EXPECT_EQ(TestManager::sh, 0);
  EXPECT_TRUE(play->Get("cam").clips->IsPlaying("cam_shake"));
  play->Step(1);
  EXPECT_FLOAT_EQ(play->Get("brainL").transform().scale.y, 0.91f);
  EXPECT_EQ(TestManager::lB, 0);
}

TEST_F(Contacts, TenShocksOnOneHalfLeaveATenthOfIt) {
  auto play = OpenGameScene();
  TestManager& tm = Manager(*play);
  for (int i = 0; i < 10; ++i) {
    // Each shock uses up its request, so it has to be set again for every round.
    TestManager::lB = 1;
    tm.BrainShock();
  }
  // Ten single-precision steps of 0.09 from 1 land just under a tenth.
  const Vec3 scale = play->Get("brainL").transform().scale;
  // The narrow tolerance holds the result to ten separate float subtractions: a plain 0.1 is about
  // 2e-7 away and would fail.
  EXPECT_NEAR(scale.x, 0.0999998f, 5e-8f);
  EXPECT_LT(scale.x, 0.1f);
  EXPECT_EQ(scale.y, scale.x);
  EXPECT_EQ(scale.z, 1.0f);
  EXPECT_EQ(tm.shockTallyR, 0);
}

TEST_F(Contacts, TheShockwaveSweepsAliensInViewAndOutOfItThenMovesTheStateOn) {
  auto play = OpenGameScene();
  GameObject* seen = LaunchAlien(*play, {0.0f, 3.5f, 0.0f}, {0.0f, 0.0f});
  // Out of view and at another depth, so neither may spare an alien from the wave.
  GameObject* unseen = LaunchAlien(*play, {4.0f, -4.0f, -3.0f}, {0.0f, 0.0f});
  play->Get("shockwave").SetActive(true);
  // The end of the wave's clip moves the state off 0; 120 frames, two seconds, bound the wait.
  for (int i = 0; i < 120 && TestManager::state == 0; ++i) play->Step(1);
  EXPECT_FALSE(seen->activeSelf());
  EXPECT_FALSE(unseen->activeSelf());
  EXPECT_EQ(CountNamed(*play, "ex2.wav"), 2);
  EXPECT_EQ(TestManager::senergy, 10);
  EXPECT_EQ(TestManager::state, 7);
  EXPECT_FALSE(play->Get("shockwave").activeSelf());
}

TEST_F(Contacts, WithoutAFreeEffectAShieldHitStillCountsInFull) {
  auto play = MakeGame();
  ASSERT_TRUE(play->Load("testmode"));
  // The records must change between Load and the first step, because that frame fills the pool
  // from them. With amount 0 and no growth, a request for FX gives null.
  for (game::ObjectPoolItem& item : Pool(*play).itemsToPool) {
    if (item.objectToPool->tag() == "FX") item = {item.objectToPool, 0, false};
  }
  play->Step(1);
  LaunchAlien(*play, {1.6f, 0.0f, 0.0f}, {0.0f, 0.0f});
  play->Step(1);
  EXPECT_EQ(TestManager::senergy, 9);
  EXPECT_EQ(TestManager::lB, 1);
  EXPECT_EQ(TestManager::sh, 1);
  EXPECT_EQ(CountNamed(*play, "ex1.wav"), 1);
  EXPECT_EQ(Shown(*play, "FX"), 0u);
}

TEST_F(Contacts, EffectsGoBackToThePoolWhenTheirParticlesHaveDied) {
  auto play = OpenGameScene();
  GameObject* fx = game::ObjectPooler::SharedInstance->GetPooledObject("FX");
  fx->SetActive(true);
  play->Step(2);
  EXPECT_TRUE(fx->activeSelf());
  EXPECT_NE(fx->GetBehaviour<game::particle>()->particles, nullptr);
  play->Step(30);  // half a second: the burst lives at most 0.2 s
  EXPECT_FALSE(fx->activeSelf());
  EXPECT_EQ(game::ObjectPooler::SharedInstance->GetPooledObject("FX"), fx);
}

TEST_F(Contacts, AnAlienSpinsAtTheRateItDrewWhenFirstShownAndKeepsItWhenReused) {
  auto play = OpenGameScene();
  GameObject* alien = LaunchAlien(*play, {0.0f, 3.5f, 0.0f}, {0.0f, 0.0f});
  play->Step(1);
  game::stress& s = *alien->GetBehaviour<game::stress>();
  const float spin = s.spin;
  EXPECT_GE(std::fabs(spin), 0.1f);
  EXPECT_LE(std::fabs(spin), 4.0f);
  const float before = alien->transform().rotation;
  play->Step(1);
  // Turning is 90 times the spin per second, taken over one frame of 1/60 s: a spin of 2 adds 3 to
  // the rotation.
  EXPECT_NEAR(alien->transform().rotation - before, spin * 90.0f / 60.0f, 1e-4f);
  alien->SetActive(false);
  play->Step(1);
  alien->SetActive(true);
  play->Step(1);
  EXPECT_EQ(s.spin, spin);
}

TEST_F(Contacts, SpinSignsAndSizesComeFromBothDraws) {
  // Over many aliens both turning directions turn up, each within 0.1 .. 4.
  auto play = OpenGameScene();
  int clockwise = 0, anticlockwise = 0;
  // Spread from x = -2.0 to 1.8 in steps of 0.2. Each alien is shown before the next request, so
  // the pool cannot hand out the same one twice.
  for (int i = 0; i < 20; ++i) LaunchAlien(*play, {0.2f * static_cast<float>(i) - 2.0f, 4.0f, 0.0f}, {0.0f, 0.0f});
  play->Step(1);
  for (GameObject* a : play->engine->scene()->FindActiveWithTag("alien")) {
    const float spin = a->GetBehaviour<game::stress>()->spin;
    EXPECT_GE(std::fabs(spin), 0.1f);
    EXPECT_LE(std::fabs(spin), 4.0f);
    (spin > 0.0f ? anticlockwise : clockwise) += 1;
  }
  EXPECT_GT(clockwise, 0);
  EXPECT_GT(anticlockwise, 0);
}

TEST_F(Contacts, EndActsOnTheNameReadAtStartOnly) {
  auto play = OpenGameScene();
  // A panel picture renamed after its start still reports its clip's end.
  play->Get("ScorePanel").SetActive(true);
  // This frame runs the picture's start, which reads its name; renaming it earlier would make the
  // new name the one that counts, as with the shockwave below.
  play->Step(1);
  GameObject& picture = play->Get("ImageScorePanel");
  picture.SetName("renamed");
  TestManager::state = 4;
  for (int i = 0; i < 60 && TestManager::state != 6; ++i) play->Step(1);
  EXPECT_EQ(TestManager::state, 6);
  EXPECT_TRUE(picture.activeSelf());  // panels stay shown

  // The shockwave under another name when it starts: its clip's end does nothing.
  GameObject& wave = play->Get("shockwave");
  wave.SetName("notTheWave");
  TestManager::state = 0;
  wave.SetActive(true);
  // Ninety frames are a second and a half. The state stays 0 and the wave stays shown, where a
  // wave under its own name moves the state to 7 and is hidden.
  play->Step(90);
  EXPECT_EQ(TestManager::state, 0);
  EXPECT_TRUE(wave.activeSelf());
  EXPECT_EQ(wave.GetBehaviour<game::tm_shockwave>()->objName, "notTheWave");
}

}  // namespace
}  // namespace gametest
