// Pictures stay within a budget: sizes from a ladder, never much larger than the
// window, one size for a whole clip, and what was used longest ago goes first, the
// smallest that makes room among what has not been drawn for a while.
#include <set>

#include "engine/class_registry.h"
#include "engine/clip_reach.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/sdl/svg_texture_cache.h"
#include "tests/sdl/sdl_test_support.h"

namespace {

using engine::SvgTextureCache;

TEST(SvgRung, StepsAreAQuarterApartAndFew) {
  std::set<int> rungs;
  for (float px = 2.0f; px < 4000.0f; px *= 1.01f) {
    const int r = SvgTextureCache::Rung(px);
    EXPECT_GE(static_cast<float>(r), px - 0.01f) << px;
    EXPECT_LE(static_cast<float>(r), px * 1.25f + 1.0f) << px;
    rungs.insert(r);
  }
  EXPECT_LE(rungs.size(), 34u) << "one rung per 1.25x from 2 to 4000 pixels";
  EXPECT_EQ(SvgTextureCache::Rung(0.0f), 1);
  EXPECT_EQ(SvgTextureCache::Rung(1e6f), SvgTextureCache::kMaxSide);
}

// A ring swept from half a unit to 38 units wide (its own clip to 19x, its parent's to
// 2x) at 540x960: made once, at the longer side x 1.5, for every frame of the sweep.
TEST(SvgTextureCache, APictureAClipScalesIsMadeOnceWithinTheCap) {
  auto backend = sdltest::MakeBackend("sweep");
  ASSERT_TRUE(backend);
  engine::ClassRegistry registry;
  engine::Engine eng(*backend, registry, engine::EngineConfig{{sdltest::Fixtures()}, 1});
  ASSERT_TRUE(eng.LoadSceneNow("sweep")) << eng.error();
  const engine::Vec2 peak = engine::ClipReach::PeakScale(*eng.scene()->Find("wave"));
  EXPECT_FLOAT_EQ(peak.x, 38.0f);
  EXPECT_FLOAT_EQ(peak.y, 38.0f);
  SvgTextureCache& pictures = backend->pictures();
  EXPECT_EQ(pictures.largestSide(), 1440);
  for (int i = 0; i < 90; ++i) ASSERT_TRUE(eng.Frame()) << eng.error();
  EXPECT_EQ(pictures.rasterisations(), 1);
  const SvgTextureCache::Entry* e = pictures.Get(sdltest::Fixtures() + "/pictures/ring.svg", 400.0f, 400.0f, 3648.0f, 3648.0f);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->width, 1440);
  EXPECT_EQ(pictures.rasterisations(), 1);
  EXPECT_LE(pictures.peakBytes(), pictures.budgetBytes());
}

// A glow pulsing a few per cent below its peak (as the shield's rail does, 1 to 0.96 and
// back) shows frame after frame at sizes within a per cent of its largest, each for a few
// frames: all of them are drawn from the one size made for the clip, not each made anew.
TEST(SvgTextureCache, APictureNearItsClipsPeakIsDrawnFromTheClipsOneSize) {
  auto backend = sdltest::MakeBackend("pulse");
  ASSERT_TRUE(backend);
  SvgTextureCache& pictures = backend->pictures();
  const std::string ring = sdltest::Fixtures() + "/pictures/ring.svg";
  const float peak = 412.8f;
  const SvgTextureCache::Entry* first = nullptr;
  for (int frame = 0; frame < 60; ++frame) {
    // Down a pixel every five frames from just below the peak, then back.
    const float side = peak - 0.7f - static_cast<float>(frame < 30 ? frame / 5 : (59 - frame) / 5);
    const SvgTextureCache::Entry* e = pictures.Get(ring, side, side, peak, peak);
    ASSERT_NE(e, nullptr) << frame;
    if (first == nullptr) first = e;
    EXPECT_EQ(e, first) << "frame " << frame << " at " << side;
    EXPECT_GE(e->width, 413) << frame;
    pictures.EndFrame();
  }
  EXPECT_EQ(pictures.rasterisations(), 1);
  // Still, a picture at its clip's peak for good is made at exactly its size.
  for (int frame = 0; frame < 5; ++frame) {
    pictures.Get(ring, 300.0f, 300.0f, 300.2f, 300.2f);
    pictures.EndFrame();
  }
  const SvgTextureCache::Entry* exact = pictures.Get(ring, 300.0f, 300.0f, 300.2f, 300.2f);
  ASSERT_NE(exact, nullptr);
  EXPECT_EQ(exact->width, 300);
}

// Over the cap a picture is made at the cap and drawn scaled up; the renderer's largest
// texture caps it too.
TEST(SvgTextureCache, NoPictureIsMadeLargerThanTheCap) {
  auto backend = sdltest::MakeBackend("cap");
  ASSERT_TRUE(backend);
  SvgTextureCache& pictures = backend->pictures();
  const std::string ship = sdltest::Fixtures() + "/pictures/ship.svg";
  const SvgTextureCache::Entry* e = pictures.Get(ship, 3000.0f, 1500.0f);
  ASSERT_NE(e, nullptr);
  EXPECT_LE(e->width, 1440);
  EXPECT_LE(e->height, 721);
  pictures.SetWindow(540, 960, 512);
  e = pictures.Get(ship, 900.0f, 900.0f);
  ASSERT_NE(e, nullptr);
  EXPECT_LE(e->width, 512);
  EXPECT_LE(e->height, 512);
}

// A small window's budget holds a few sizes of a picture: each new one pushes out the
// one used longest ago, never the one being drawn, and the bytes held stay within it.
TEST(SvgTextureCache, PastTheBudgetThePictureUsedLongestAgoGoes) {
  auto backend = sdltest::MakeBackend("budget");
  ASSERT_TRUE(backend);
  SvgTextureCache& pictures = backend->pictures();
  pictures.SetWindow(40, 40, 0);  // 10 x 40 x 40 x 4 = 64,000 bytes; nothing over 60
  const std::string old = sdltest::Fixtures() + "/pictures/ship.svg";
  const std::string ring = sdltest::Fixtures() + "/pictures/ring.svg";
  ASSERT_NE(pictures.Get(old, 50.0f, 50.0f), nullptr);
  pictures.EndFrame();
  float side = 40.0f;
  for (; side <= 60.0f; side += 2.0f) {
    for (int frame = 0; frame < 3; ++frame) {  // steady: made at its size
      ASSERT_NE(pictures.Get(ring, side, side), nullptr);
      pictures.EndFrame();
      EXPECT_LE(pictures.liveBytes(), pictures.budgetBytes()) << side;
    }
  }
  EXPECT_LE(pictures.peakBytes(), pictures.budgetBytes());
  // Made again means rasterised or read back from disk.
  auto made = [&] { return pictures.rasterisations() + backend->rasters().loaded(); };
  const int before = made();
  ASSERT_NE(pictures.Get(ring, side - 2.0f, side - 2.0f), nullptr);
  EXPECT_EQ(made(), before) << "the newest stays";
  ASSERT_NE(pictures.Get(old, 50.0f, 50.0f), nullptr);
  EXPECT_EQ(made(), before + 1) << "the oldest went and is made again";
}

// Among pictures not drawn for a while, the smallest that makes room alone goes, not
// simply the oldest: a large picture costs more frames to send again.
TEST(SvgTextureCache, PastTheBudgetTheSmallestIdlePictureThatMakesRoomGoes) {
  struct Case {
    int window;  // the smaller window's side
    bool largeStays;
  };
  // 16 frames of 38x38 leave the two short by less than the small one; of 36x36, by more.
  for (const Case c : {Case{38, true}, Case{36, false}}) {
    auto backend = sdltest::MakeBackend("idle");
    ASSERT_TRUE(backend);
    SvgTextureCache& pictures = backend->pictures();
    pictures.SetWindow(100, 100, 0);
    // The large one first, so that it is the older.
    ASSERT_NE(pictures.Get(sdltest::Fixtures() + "/pictures/ring.svg", 100.0f, 100.0f, 1000.0f, 1000.0f), nullptr);
    const size_t large = pictures.liveBytes();
    pictures.EndFrame();
    ASSERT_NE(pictures.Get(sdltest::Fixtures() + "/pictures/ship.svg", 40.0f, 40.0f), nullptr);
    const size_t small = pictures.liveBytes() - large;
    ASSERT_EQ(large, 150u * 150u * 4u);
    ASSERT_EQ(small, 40u * 40u * 4u);
    for (uint64_t frame = 0; frame <= SvgTextureCache::kIdleFrames + 1; ++frame) pictures.EndFrame();
    pictures.SetWindow(c.window, c.window, 0);
    EXPECT_EQ(pictures.liveBytes(), c.largeStays ? large : small) << c.window;
  }
}

}  // namespace
