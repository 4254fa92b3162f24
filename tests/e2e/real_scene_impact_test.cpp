// Hit impact on the real game scene, headless: bursts sized to the alien, the shield's
// ripple and flicker, the burst that takes the brain and the shield away, the menu's idle
// motion.
#include <gtest/gtest.h>

#include <cmath>

#include "aliens/object_pooler.h"
#include "engine/headless/headless_game.h"
#include "game/game_register.h"
#include "main/shared_state.h"
#include "main/test_manager.h"

namespace {

using engine::GameObject;
using engine::Vec3;
using game::TestManager;

// Plays the game scene without a window, in steps of 1/30 s, and checks object state instead of
// pixels: scales, alphas, positions and particle speeds. SetUp resets the static game state, which
// outlives the fixture, then loads the scene into a fresh HeadlessGame and steps it once. Tests
// place pooled objects or write TestManager's static fields, step the game so that it reacts, and
// read the result. Values to be compared over time are saved before stepping on.
class RealSceneImpact : public ::testing::Test {
 protected:
  void SetUp() override {
    game::ResetSharedState();
    play.backend.SetFrameTime(1.0f / 30.0f);
    ASSERT_TRUE(play.Load("testmode")) << play.engine->error();
    ASSERT_TRUE(play.Step(1));
  }
  GameObject* Launch(const char* tag, Vec3 at, float scale, engine::Vec2 velocity) {
    GameObject* o = game::ObjectPooler::SharedInstance->GetPooledObject(tag);
    EXPECT_NE(o, nullptr) << tag;
    o->SetWorldPosition(at);
    o->transform().scale = {scale, scale, 1.0f};
    o->body->velocity = velocity;
    o->SetActive(true);
    return o;
  }
  std::vector<GameObject*> Shown(const char* tag) { return play.engine->scene()->FindActiveWithTag(tag); }
  engine::HeadlessGame play{game::RegisterGameClasses, engine::HeadlessGame::DefaultAssetRoots(), 5};
};

TEST_F(RealSceneImpact, AShotDownAlienBurstsWithAFlashARingAndSparksSizedToIt) {
  struct Case {
    float scale;
    float x;
  };
  const Case cases[] = {{1.0f, -1.3f}, {3.0f, 1.3f}};
  for (const Case& c : cases) {
    Launch("alien", {c.x, 3.2f, 0.0f}, c.scale, {0.0f, 0.0f});
    // Laser and alien share one spot and stand still, so the hit falls in the next step.
    Launch("laser", {c.x, 3.2f, 0.0f}, 1.0f, {0.0f, 0.0f});
  }
  ASSERT_TRUE(play.Step(1));
  std::vector<GameObject*> bursts = Shown("pfx");
  ASSERT_EQ(bursts.size(), 2u);
  float reach[2] = {0.0f, 0.0f};
  for (GameObject* burst : bursts) {
    // The order of the list is not relied on: the sign of x tells the two bursts apart, and big
    // then serves as the index into reach.
    const bool big = burst->WorldPosition().x > 0.0f;
    SCOPED_TRACE(big ? "big" : "small");
    EXPECT_EQ(burst->transform().scale.x, big ? 3.0f : 1.0f);
    for (const char* part : {"ring", "flash"}) {
      GameObject* p = burst->FindDescendant(part);
      ASSERT_NE(p, nullptr) << part;
      EXPECT_TRUE(p->activeInHierarchy()) << part;
      EXPECT_GT(p->sprite->color.a, 0.5f) << part;
    }
    ASSERT_FALSE(burst->particles->particles().empty());
    EXPECT_GT(burst->particles->particles().size(), 15u);
    for (const auto& s : burst->particles->particles()) reach[big] = std::max(reach[big], s.velocity.Length());
    // This spark is just born, so its size is still near sizeStart times the burst's scale. The
    // tolerance grows with the scale: 0.1 for the small burst, 0.3 for the big one.
    EXPECT_NEAR(burst->particles->SizeOf(burst->particles->particles()[0]),
                burst->particles->settings.sizeStart * burst->transform().scale.x, 0.1f * burst->transform().scale.x);
  }
  EXPECT_GT(reach[1], 2.0f * reach[0]) << "the big alien's sparks fly no further";
  // The flash and the ring fade out, and the bursts go back to the pool.
  ASSERT_TRUE(play.StepSeconds(0.3f));
  for (GameObject* burst : bursts) EXPECT_LT(burst->FindDescendant("flash")->sprite->color.a, 0.05f);
  ASSERT_TRUE(play.StepSeconds(0.6f));
  EXPECT_TRUE(Shown("pfx").empty());
}

TEST_F(RealSceneImpact, AShieldHitRipplesWhereItStruckAndTheShieldFlickers) {
  GameObject& flash = play.Get("shieldFlash");
  EXPECT_FALSE(flash.activeInHierarchy());
  // At 6 units a second it moves 0.2 a step. At y 0.6 a distance of 1.74 from the centre means x
  // of about 1.63, so it strikes around the fifth step, far inside the 30 allowed below.
  Launch("alien", {2.6f, 0.6f, 0.0f}, 1.0f, {-6.0f, 0.0f});
  // Stops on the step of the hit, so the ripple's size and the flash are read at their start.
  for (int i = 0; i < 30 && Shown("FX").empty(); ++i) ASSERT_TRUE(play.Step(1));
  ASSERT_EQ(Shown("FX").size(), 1u);
  GameObject* hit = Shown("FX")[0];
  // Where it struck: on the shield's rim, on its own side.
  EXPECT_NEAR(hit->WorldPosition().xy().Length(), 1.55f + 0.19f, 0.2f);
  EXPECT_GT(hit->WorldPosition().x, 1.0f);
  GameObject* ripple = hit->FindDescendant("ripple");
  ASSERT_NE(ripple, nullptr);
  EXPECT_TRUE(ripple->activeInHierarchy());
  const float firstSize = ripple->transform().scale.x;
  EXPECT_TRUE(flash.activeInHierarchy());
  EXPECT_GT(flash.sprite->color.a, 0.5f);
  ASSERT_TRUE(play.Step(4));
  EXPECT_GT(ripple->transform().scale.x, firstSize) << "the ripple does not spread";
  ASSERT_TRUE(play.StepSeconds(0.4f));
  EXPECT_FALSE(flash.activeInHierarchy());
  // One hit takes one unit; a lower number would mean the same alien was counted twice.
  EXPECT_EQ(TestManager::senergy, 9);
}

TEST_F(RealSceneImpact, WhenTheEnergyRunsOutTheBrainAndTheShieldVanishInABurst) {
  TestManager& tm = *play.Get("manager").GetBehaviour<TestManager>();
  tm.GameMode();
  for (int i = 0; i < 200 && TestManager::state == 1; ++i) ASSERT_TRUE(play.Step(1));
  ASSERT_EQ(TestManager::state, 2);
  TestManager::rB = 1;  // a shrunken half vanishes at its own size
  // Lets the half shrink before the run ends. The assertion below makes sure it did, or the two
  // ghosts could not be told apart by scale.
  ASSERT_TRUE(play.Step(1));
  const Vec3 halfScale = play.Get("brainR").transform().scale;
  ASSERT_LT(halfScale.x, 1.0f);
  TestManager::senergy = 0;
  ASSERT_TRUE(play.Step(1));
  ASSERT_EQ(TestManager::state, 0);
  EXPECT_FALSE(play.Get("brain").activeSelf());
  EXPECT_FALSE(play.Get("shield").activeSelf());
  GameObject& vanish = play.Get("vanish");
  ASSERT_TRUE(vanish.activeSelf());
  EXPECT_EQ(vanish.FindDescendant("ghostR")->transform().scale, halfScale);
  // The untouched left half shows that each ghost takes its own side's scale.
  EXPECT_EQ(vanish.FindDescendant("ghostL")->transform().scale, (Vec3{1.0f, 1.0f, 1.0f}));
  ASSERT_FALSE(vanish.FindDescendant("sparks")->particles->particles().empty());
  // Over a few frames the ghosts swell, drift apart and fade; then the burst is gone.
  const float shieldAlpha = vanish.FindDescendant("ghostShield")->sprite->color.a;
  // Five steps are 0.17 s: long enough to see a change, too early for the burst to be over.
  ASSERT_TRUE(play.Step(5));
  EXPECT_GT(vanish.FindDescendant("ghostShield")->transform().scale.x, 1.1f);
  EXPECT_LT(vanish.FindDescendant("ghostShield")->sprite->color.a, shieldAlpha);
  EXPECT_GT(vanish.FindDescendant("ghostShield")->sprite->color.a, 0.0f);
  EXPECT_GT(vanish.FindDescendant("ghostR")->WorldPosition().x, 0.44f);
  EXPECT_LT(vanish.FindDescendant("ghostL")->WorldPosition().x, -0.44f);
  ASSERT_TRUE(play.StepSeconds(1.0f));
  EXPECT_FALSE(vanish.activeSelf());
}

TEST_F(RealSceneImpact, TheMenuMovesGentlyWithoutATiltSensor) {
  ASSERT_EQ(TestManager::state, 0);
  // With no tilt reading, whatever moves below moves by itself.
  ASSERT_EQ(play.engine->input().acceleration().x, 0.0f);
  GameObject& stars = play.Get("stars1");
  GameObject& glow = play.Get("rail");
  std::vector<float> starX;
  std::vector<float> starAlpha;
  std::vector<float> glowScale;
  // Twelve samples half a second apart cover six seconds, so a slow sway shows its range and not
  // just one phase.
  for (int i = 0; i < 12; ++i) {
    ASSERT_TRUE(play.StepSeconds(0.5f));
    starX.push_back(stars.WorldPosition().x);
    starAlpha.push_back(stars.sprite->color.a);
    glowScale.push_back(glow.transform().scale.x);
  }
  auto spread = [](const std::vector<float>& v) {
    return *std::max_element(v.begin(), v.end()) - *std::min_element(v.begin(), v.end());
  };
  EXPECT_GT(spread(starX), 0.05f);
  EXPECT_GT(spread(starAlpha), 0.3f);
  EXPECT_GT(spread(glowScale), 0.03f);
  // Gentle: never far from where the background sits.
  EXPECT_LT(spread(starX), 0.5f);
  // Exact equality: the stars and the glow move, the background itself does not.
  EXPECT_EQ(play.Get("bg").WorldPosition(), (Vec3{0.0f, 0.0f, 2.0f}));
}

}  // namespace
