// Label textures are made once per string and size, however often a label is set, and
// before they first show where a frame can.
#include <cmath>

#include "engine/class_registry.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/sdl/picture_workers.h"
#include "engine/sdl/svg_texture_cache.h"
#include "tests/sdl/sdl_test_support.h"

#include <filesystem>
#include <fstream>

namespace {

// Sets its label's text every frame, as the game's labels do.
class Relabel : public engine::Behaviour {
 public:
  void Update() override { gameObject().text->text = text; }
  std::string text;
};

// Fades and recolours its label every frame: no rebuild for either.
class Pulse : public engine::Behaviour {
 public:
  void Update() override {
    ++frame;
    gameObject().text->color = {1.0f, 0.5f + 0.01f * static_cast<float>(frame % 50), 0.2f,
                                0.5f + 0.01f * static_cast<float>(frame % 40)};
  }
  int frame = 0;
};

void Register(engine::ClassRegistry& r) {
  r.Add<Relabel>("Relabel").Field("text", &Relabel::text);
  r.Add<Pulse>("Pulse");
}

class TextCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    backend_ = sdltest::MakeBackend("text");
    ASSERT_TRUE(backend_);
    Register(registry_);
    engine_ = std::make_unique<engine::Engine>(*backend_, registry_, engine::EngineConfig{{sdltest::Fixtures()}, 1});
    ASSERT_TRUE(engine_->LoadSceneNow("labels")) << engine_->error();
  }
  void TearDown() override { engine_.reset(); }
  std::unique_ptr<engine::SdlBackend> backend_;
  engine::ClassRegistry registry_;
  std::unique_ptr<engine::Engine> engine_;
};

// A label its clip grows, as a panel popping in does: while its size changes it is drawn
// from one texture made at the clip's largest, and made at its own size once it holds.
TEST(TextCacheScaled, ALabelWhoseClipScalesItIsMadeOnceUntilItSettles) {
  const std::string dir = sdltest::TempDir("text-pop");
  std::filesystem::create_directories(dir + "/scenes");
  std::ofstream(dir + "/scenes/pop.json")
      << R"({"objects": [{"name": "Main Camera", "position": [0, 0, -10], "camera": {"halfHeight": 5}},)"
      << R"({"name": "record", "text": {"text": "NEW RECORD!", "size": 0.6, "bold": true},)"
      << R"("clips": {"pop": {"length": 0.5, "autoplay": true, "tracks": [{"property": "scale",)"
      << R"("keys": [[0, 0.2, 0.2], [0.4, 1.3, 1.3], [0.5, 1, 1]]}]}}}]})";
  auto backend = sdltest::MakeBackend("text-pop");
  ASSERT_TRUE(backend);
  engine::ClassRegistry registry;
  engine::Engine eng(*backend, registry, engine::EngineConfig{{dir, sdltest::Fixtures()}, 1});
  ASSERT_TRUE(eng.LoadSceneNow("pop")) << eng.error();
  // Half a second of growing: a size step a frame or more, one texture.
  for (int i = 0; i < 28; ++i) ASSERT_TRUE(eng.Frame()) << eng.error();
  EXPECT_EQ(backend->texts().builds(), 1);
  // Settled at its own scale: made at that size, once.
  for (int i = 0; i < 30; ++i) ASSERT_TRUE(eng.Frame()) << eng.error();
  EXPECT_EQ(backend->texts().builds(), 2);
}

TEST_F(TextCacheTest, TheSameStringSetEveryFrameIsBuiltOnce) {
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(engine_->Frame());
  EXPECT_EQ(backend_->texts().builds(), 2);  // "점수 0" and "Pulse"
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(engine_->Frame());
  EXPECT_EQ(backend_->texts().builds(), 2);
}

TEST_F(TextCacheTest, ANewStringIsBuiltOnceAndTheOldOneStaysCached) {
  ASSERT_TRUE(engine_->Frame());
  int before = backend_->texts().builds();
  auto* relabel = engine_->scene()->Find("score")->GetBehaviour<Relabel>();
  relabel->text = "점수 1";
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(engine_->Frame());
  EXPECT_EQ(backend_->texts().builds(), before + 1);
  relabel->text = "점수 0";
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(engine_->Frame());
  EXPECT_EQ(backend_->texts().builds(), before + 1);
}

TEST_F(TextCacheTest, ASizeChangeRebuildsOnlyPastASizeStep) {
  ASSERT_TRUE(engine_->Frame());
  int before = backend_->texts().builds();
  engine::GameObject* score = engine_->scene()->Find("score");
  // A 1% growth stays in the same size step; doubling does not.
  score->transform().scale = {1.01f, 1.01f, 1.0f};
  ASSERT_TRUE(engine_->Frame());
  EXPECT_EQ(backend_->texts().builds(), before);
  score->transform().scale = {2.0f, 2.0f, 1.0f};
  ASSERT_TRUE(engine_->Frame());
  EXPECT_EQ(backend_->texts().builds(), before + 1);
}

// Built ahead, a scene has its labels made before it opens, at the sizes it draws them:
// its first frames set no type. Hidden labels wait until they show.
TEST_F(TextCacheTest, AScenesLabelsAreMadeAheadAtTheSizesItDrawsThem) {
  ASSERT_TRUE(engine_->Frame());
  const int before = backend_->texts().builds();
  engine_->PrepareScene("labels_ahead");
  for (int i = 0; i < 8 && engine_->preparer().waiting(); ++i) ASSERT_TRUE(engine_->Frame());
  ASSERT_TRUE(engine_->preparer().ready("labels_ahead"));
  EXPECT_EQ(backend_->texts().builds(), before + 2);  // "Ahead" and "Plain", not "Later"
  engine_->LoadScene("labels_ahead");
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(engine_->Frame());
  ASSERT_EQ(engine_->scene()->name(), "labels_ahead");
  EXPECT_EQ(backend_->texts().builds(), before + 2);
  engine_->scene()->Find("later")->SetActive(true);
  ASSERT_TRUE(engine_->Frame());
  EXPECT_EQ(backend_->texts().builds(), before + 3);
}

// A label under a cover is set on a frame while the cover still hides it, one a frame
// after the scene's first: the frame that lifts the cover sets no type.
TEST(TextCacheCovered, ALabelUnderACoverIsSetBeforeTheCoverLifts) {
  auto backend = sdltest::MakeBackend("text-covered");
  ASSERT_TRUE(backend);
  engine::ClassRegistry registry;
  engine::Engine eng(*backend, registry, engine::EngineConfig{{sdltest::Fixtures()}, 1});
  ASSERT_TRUE(eng.LoadSceneNow("covered")) << eng.error();
  ASSERT_TRUE(eng.Frame()) << eng.error();
  EXPECT_EQ(backend->texts().builds(), 0);  // hidden, and the first frame sets only what it shows
  ASSERT_TRUE(eng.Frame()) << eng.error();
  EXPECT_EQ(backend->texts().builds(), 1);
  eng.scene()->Find("cover")->SetActive(false);
  ASSERT_TRUE(eng.Frame()) << eng.error();
  EXPECT_EQ(backend->texts().builds(), 1);
}

// So is a picture under a cover, made off the frame: the frame that lifts the cover does
// not wait for it.
TEST(PicturesCovered, APictureUnderACoverIsMadeBeforeTheCoverLifts) {
  auto backend = sdltest::MakeBackend("picture-covered", true, false, 2);
  ASSERT_TRUE(backend);
  engine::ClassRegistry registry;
  engine::Engine eng(*backend, registry, engine::EngineConfig{{sdltest::Fixtures()}, 1});
  ASSERT_TRUE(eng.LoadSceneNow("covered")) << eng.error();
  engine::SvgTextureCache& pictures = backend->pictures();
  const std::string ship = sdltest::Fixtures() + "/pictures/ship.svg";
  ASSERT_TRUE(eng.Frame()) << eng.error();
  EXPECT_FALSE(pictures.Holds(ship));
  ASSERT_TRUE(eng.Frame()) << eng.error();
  pictures.workers()->WaitIdle();
  ASSERT_TRUE(eng.Frame()) << eng.error();
  EXPECT_TRUE(pictures.Holds(ship));
  const int waited = pictures.waited();
  eng.scene()->Find("cover")->SetActive(false);
  ASSERT_TRUE(eng.Frame()) << eng.error();
  EXPECT_EQ(pictures.waited(), waited);
}

TEST(TextCache, LinesBreakAtNewlinesOnly) {
  auto backend = sdltest::MakeBackend("lines");
  ASSERT_TRUE(backend);
  engine::TextCache& texts = backend->texts();
  const auto* one = texts.Get("A fairly long line of text with spaces", 40.0f, false, engine::TextAlign::Center);
  const auto* two = texts.Get("first\nsecond", 40.0f, false, engine::TextAlign::Left);
  ASSERT_NE(one, nullptr);
  ASSERT_NE(two, nullptr);
  EXPECT_NEAR(static_cast<float>(one->height), one->lineHeight, 2.0f);
  EXPECT_NEAR(static_cast<float>(two->height), 2.0f * two->lineHeight, 4.0f);
  EXPECT_EQ(texts.Get("", 40.0f, false, engine::TextAlign::Left), nullptr);
}

}  // namespace
