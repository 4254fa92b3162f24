#include <gtest/gtest.h>

#include "tests/engine/test_classes.h"

namespace enginetest {
namespace {

using engine::GameObject;
using engine::Sprite;
using engine::ScreenSize;
using engine::Vec2;
using engine::Vec3;
using engine::View;

class ObjectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game.Load("objects")) << game.engine->error();
    Journal().clear();
  }
  engine::HeadlessGame game{RegisterTestClasses, {TOLVARIN_ENGINE_FIXTURES}};
};

TEST_F(ObjectsTest, CopyIsTopLevelKeepsTransformAndTagAndPointsIntoItself) {
  GameObject& original = game.Get("template");
  GameObject* copy = game.engine->scene()->Instantiate(original);
  ASSERT_NE(copy, &original);
  EXPECT_EQ(copy->parent(), nullptr);
  EXPECT_EQ(copy->tag(), "alien");
  EXPECT_FALSE(copy->activeSelf());
  EXPECT_EQ(copy->transform().position, original.transform().position);
  EXPECT_EQ(copy->transform().rotation, 30.0f);
  EXPECT_EQ(copy->transform().scale, original.transform().scale);
  ASSERT_EQ(copy->children().size(), 1u);
  Probe* probe = copy->GetBehaviour<Probe>();
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->target, copy->children()[0]);  // not the original's part
  EXPECT_EQ(probe->label, "copy");
  EXPECT_EQ(game.Get("outside").GetBehaviour<Probe>()->target, &original);
  EXPECT_TRUE(Journal().empty());  // hidden copies are not created yet
  copy->SetActive(true);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"copy:Awake"}));
  // A copy joins the tag search once shown, and moves with its body.
  EXPECT_EQ(game.engine->scene()->FindActiveWithTag("alien"), std::vector<GameObject*>{copy});
  EXPECT_TRUE(game.engine->scene()->FindActiveWithTag("Alien").empty());
  copy->body->velocity = {1.0f, 0.0f};
  game.backend.SetFrameTime(0.5f);
  ASSERT_TRUE(game.Step(1));
  EXPECT_NEAR(copy->WorldPosition().x, 1.5f, 1e-5f);
}

TEST_F(ObjectsTest, ScreenAndWorldConvertThroughTheCamera) {
  engine::View view = game.engine->scene()->view();
  EXPECT_FLOAT_EQ(view.halfHeight(), 5.0f);
  EXPECT_FLOAT_EQ(view.halfWidth(), 2.8125f);  // 540 x 960
  Vec2 w = view.ScreenToWorld({0.0f, 0.0f});
  EXPECT_FLOAT_EQ(w.x, -2.8125f);
  EXPECT_FLOAT_EQ(w.y, 5.0f);
  Vec2 s = view.WorldToScreen({1.0f, -2.0f});
  Vec2 back = view.ScreenToWorld(s);
  EXPECT_FLOAT_EQ(back.x, 1.0f);
  EXPECT_FLOAT_EQ(back.y, -2.0f);
  // The camera moving (a shake) moves the view.
  game.Get("cam").transform().position = {1.0f, 0.0f, -10.0f};
  EXPECT_FLOAT_EQ(game.engine->scene()->view().ScreenToWorld({270.0f, 480.0f}).x, 1.0f);
}

TEST_F(ObjectsTest, SeenByCameraFollowsTheSpritesWorldBounds) {
  GameObject& o = game.Get("template");
  o.SetActive(true);
  struct Case {
    float x, y, scale;
    bool seen;
  };
  // Sprite 1 x 1 at scale 2 reaches 1 unit (1.41 rotated 30 degrees: 1.37) from its centre.
  const Case cases[] = {{0, 0, 2, true},     {3.9f, 0, 2, true},  {4.3f, 0, 2, false},
                        {0, 6.2f, 2, true},  {0, 6.5f, 2, false}, {-3.5f, -5.5f, 2, true},
                        {3.2f, 0, 0.5f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y << " scale " << c.scale);
    o.transform().position = {c.x, c.y, 0.0f};
    o.transform().scale = {c.scale, c.scale, 1.0f};
    EXPECT_EQ(game.engine->scene()->IsSeenByCamera(o), c.seen);
  }
  o.transform().position = {0.0f, 0.0f, 0.0f};
  o.SetActive(false);
  EXPECT_FALSE(game.engine->scene()->IsSeenByCamera(o));
  EXPECT_FALSE(game.engine->scene()->IsSeenByCamera(game.Get("outside")));  // no picture
}

TEST_F(ObjectsTest, ParticlesAliveIncludesChildrenAndRestartEachTimeShown) {
  GameObject& effect = game.Get("effect");
  game.backend.SetFrameTime(0.1f);
  effect.SetActive(true);
  EXPECT_TRUE(engine::ParticlesAlive(effect));  // shown: about to burst
  ASSERT_TRUE(game.Step(1));
  EXPECT_GE(effect.particles->particles().size(), 5u);
  ASSERT_TRUE(game.Step(5));  // 0.6 s: own particles gone, the trail still emitting
  EXPECT_TRUE(effect.particles->particles().empty());
  EXPECT_TRUE(engine::ParticlesAlive(effect));
  ASSERT_TRUE(game.Step(3));
  EXPECT_FALSE(engine::ParticlesAlive(effect));
  effect.SetActive(false);
  effect.SetActive(true);
  EXPECT_TRUE(engine::ParticlesAlive(effect));
  ASSERT_TRUE(game.Step(1));
  EXPECT_GE(effect.particles->particles().size(), 5u);
}

TEST_F(ObjectsTest, ParticlesTakeTheirObjectsScaleAndACopyHasRoomForThemBeforeItFirstPlays) {
  GameObject& effect = game.Get("effect");
  GameObject* copy = game.engine->scene()->Instantiate(effect);
  // The burst and a fifth of a second at 20 a second, made room for when the copy is made.
  const std::vector<engine::ParticleSystem::Particle>& live = copy->particles->particles();
  ASSERT_GE(live.capacity(), 10u);
  const auto* room = live.data();
  game.backend.SetFrameTime(0.1f);
  copy->transform().scale = {3.0f, 3.0f, 1.0f};
  effect.SetActive(true);
  copy->SetActive(true);
  ASSERT_TRUE(game.Step(2));
  ASSERT_GE(live.size(), 5u);
  EXPECT_EQ(live.data(), room) << "emitting allocated";
  const auto& plain = effect.particles->particles();
  ASSERT_FALSE(plain.empty());
  // Speed 1 and the default sizes, three times over.
  EXPECT_NEAR(live[0].velocity.Length(), 3.0f, 1e-5f);
  EXPECT_NEAR(plain[0].velocity.Length(), 1.0f, 1e-5f);
  EXPECT_FLOAT_EQ(copy->particles->SizeOf(live[0]), 3.0f * effect.particles->SizeOf(plain[0]));
}

TEST_F(ObjectsTest, ButtonCallsItsOperationOnAPressReleasedInside) {
  ASSERT_TRUE(game.Step(1));
  Journal().clear();
  Vec2 inside = game.ToScreen({0.5f, -3.2f});
  game.backend.TouchDown(0, inside);
  ASSERT_TRUE(game.Step(1));
  EXPECT_TRUE(Journal().empty() || Journal().back() != "outside:Mark7");
  game.backend.TouchUp(0);
  ASSERT_TRUE(game.Step(1));
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "outside:Mark7"), 1);
  // Released outside the button: no press.
  Journal().clear();
  game.backend.TouchDown(1, inside);
  ASSERT_TRUE(game.Step(1));
  game.backend.TouchMove(1, game.ToScreen({0.0f, 2.0f}));
  ASSERT_TRUE(game.Step(1));
  game.backend.TouchUp(1);
  ASSERT_TRUE(game.Step(1));
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "outside:Mark7"), 0);
}

TEST_F(ObjectsTest, ATapBetweenTwoFramesIsSeenAsAPressThenALift) {
  ASSERT_TRUE(game.Step(1));
  Journal().clear();
  game.backend.TouchDown(4, game.ToScreen({0.5f, -3.2f}));
  game.backend.TouchUp(4);
  ASSERT_TRUE(game.Step(1));
  ASSERT_EQ(game.engine->input().touches().size(), 1u);
  EXPECT_EQ(game.engine->input().touches()[0].phase, engine::TouchPhase::Began);
  EXPECT_EQ(game.engine->input().touches()[0].id, 4);
  ASSERT_TRUE(game.Step(1));
  ASSERT_EQ(game.engine->input().touches().size(), 1u);
  EXPECT_EQ(game.engine->input().touches()[0].phase, engine::TouchPhase::Ended);
  ASSERT_TRUE(game.Step(1));
  EXPECT_TRUE(game.engine->input().touches().empty());
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "outside:Mark7"), 1);
}

TEST_F(ObjectsTest, ButtonsAndClipEventsShowAndHideAnyObject) {
  GameObject& prompt = game.Get("prompt");
  Vec2 at = game.ToScreen({0.0f, 3.0f});
  game.backend.TouchDown(0, at);
  ASSERT_TRUE(game.Step(1));
  game.backend.TouchUp(0);
  ASSERT_TRUE(game.Step(1));
  EXPECT_TRUE(prompt.activeSelf());  // shown although it was hidden
  prompt.clips->Play("close");
  game.backend.SetFrameTime(0.1f);
  ASSERT_TRUE(game.Step(1));
  EXPECT_FALSE(prompt.activeSelf());
}

// Sideways an anchor keeps to the field's edge, where the aliens come in; upwards and
// downwards to the screen's, inside its safe area. Seen by the camera is the field only.
TEST_F(ObjectsTest, AnchoredObjectsKeepToTheFieldsSidesAndTheScreensTopAndBottom) {
  GameObject& edge = game.Get("edge");
  GameObject& foot = game.Get("foot");
  struct Case {
    ScreenSize screen;
    engine::SafeArea safe;
    float top, bottom;  // the edges anchors keep to
    bool seenBeside;    // a sprite just inside the window's right edge
    bool seenAbove;     // and just inside its top edge
  };
  const Case cases[] = {
      {{540, 960}, {}, 5.0f, -5.0f, true, true},
      {{1080, 1080}, {}, 5.0f, -5.0f, false, true},  // wide: the field keeps its portrait width
      {{1280, 720}, {}, 5.0f, -5.0f, false, true},
      {{500, 1000}, {}, 5.625f, -5.625f, true, false},  // tall: and its height, scenery above
      {{1080, 2400}, {}, 6.25f, -6.25f, true, false},
      // 192 pixels a unit: a status bar of 120 and a gesture bar of 48.
      {{1080, 2400}, {120, 48}, 5.625f, -6.0f, true, false},
      {{540, 960}, {96, 0}, 4.0f, -5.0f, true, true},  // a notch reaches into the field
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.screen.width) + "x" + std::to_string(c.screen.height) + " safe " +
                 std::to_string(c.safe.top) + "," + std::to_string(c.safe.bottom));
    game.backend.SetScreen(c.screen);
    game.backend.SetSafeArea(c.safe);
    ASSERT_TRUE(game.Step(1));
    EXPECT_FLOAT_EQ(edge.transform().position.x, 2.8125f - 0.5f);
    EXPECT_FLOAT_EQ(foot.transform().position.x, -2.8125f + 0.5f);
    EXPECT_FLOAT_EQ(edge.transform().position.y, c.top - 1.0f);
    EXPECT_FLOAT_EQ(foot.transform().position.y, c.bottom + 1.0f);
    View view = game.engine->scene()->view();
    EXPECT_FLOAT_EQ(view.fieldHalfWidth(), 2.8125f);
    EXPECT_FLOAT_EQ(view.fieldHalfHeight(), 5.0f);
    GameObject& probe = game.Get("edge");
    probe.sprite = Sprite{};
    probe.sprite->size = {0.2f, 0.2f};
    Vec3 keep = probe.transform().position;
    probe.transform().position = {view.halfWidth() - 0.15f, 0.0f, 0.0f};
    EXPECT_EQ(game.engine->scene()->IsSeenByCamera(probe), c.seenBeside);
    probe.transform().position = {0.0f, view.halfHeight() - 0.15f, 0.0f};
    EXPECT_EQ(game.engine->scene()->IsSeenByCamera(probe), c.seenAbove);
    probe.transform().position = keep;
    probe.sprite.reset();
  }
}

// The play layer is a subtree: what is under a play object is in play, and so are copies.
TEST_F(ObjectsTest, ObjectsInPlayAreMarkedWithEverythingUnderThem) {
  EXPECT_TRUE(game.Get("play").InPlayField());
  EXPECT_TRUE(game.Get("shot").InPlayField());
  EXPECT_FALSE(game.Get("template").InPlayField());
  EXPECT_FALSE(game.Get("part").InPlayField());
  GameObject* copy = game.engine->scene()->Instantiate(game.Get("play"));
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->InPlayField());
  ASSERT_EQ(copy->children().size(), 1u);
  EXPECT_TRUE(copy->children()[0]->InPlayField());
}

// A tall screen shows the whole field, its width edge to edge, and more above and below.
TEST_F(ObjectsTest, ATallScreensViewIsTheFieldHeightened) {
  const View view({0.0f, 0.0f}, 5.0f, {1080, 2400});
  EXPECT_FLOAT_EQ(view.halfWidth(), 2.8125f);
  EXPECT_FLOAT_EQ(view.halfHeight(), 6.25f);
  EXPECT_FLOAT_EQ(view.pixelsPerUnit(), 192.0f);
  const Vec2 corner = view.WorldToScreen({-2.8125f, 5.0f});
  EXPECT_NEAR(corner.x, 0.0f, 1e-3f);
  EXPECT_NEAR(corner.y, 240.0f, 1e-3f);
  const Vec2 middle = view.ScreenToWorld({540.0f, 1200.0f});
  EXPECT_FLOAT_EQ(middle.x, 0.0f);
  EXPECT_FLOAT_EQ(middle.y, 0.0f);
}

}  // namespace
}  // namespace enginetest
