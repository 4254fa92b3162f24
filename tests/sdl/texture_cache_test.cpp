// Pictures are rasterised at the size they are shown at, in size steps, and cached.
#include "engine/sdl/svg_texture_cache.h"
#include "tests/sdl/sdl_test_support.h"

namespace {

using engine::SvgTextureCache;

TEST(SvgBucket, StepsRoundUpInSmallSteps) {
  EXPECT_EQ(SvgTextureCache::Bucket(0.0f), 1);
  EXPECT_EQ(SvgTextureCache::Bucket(64.0f), 64);
  EXPECT_EQ(SvgTextureCache::Bucket(128.0f), 128);
  for (float px = 2.0f; px < 4000.0f; px *= 1.037f) {
    int b = SvgTextureCache::Bucket(px);
    EXPECT_GE(static_cast<float>(b), px - 0.01f) << px;
    EXPECT_LE(static_cast<float>(b), px * 1.10f + 1.0f) << px;
  }
  EXPECT_EQ(SvgTextureCache::Bucket(1e6f), SvgTextureCache::kMaxSide);
}

TEST(SvgTextureCache, AnAnimatedScaleReusesAFewTextures) {
  auto backend = sdltest::MakeBackend("svg");
  ASSERT_TRUE(backend);
  SvgTextureCache& cache = backend->pictures();
  std::string file = sdltest::Fixtures() + "/pictures/ship.svg";
  const auto* e = cache.Get(file, 100.0f, 100.0f);
  ASSERT_NE(e, nullptr);
  EXPECT_GE(e->width, 100);
  EXPECT_GE(e->height, 100);
  // A pulse from 100 to 110 pixels and back, over a hundred frames.
  for (int i = 0; i < 100; ++i) {
    float px = 100.0f + 10.0f * static_cast<float>(i % 20) / 19.0f;
    ASSERT_NE(cache.Get(file, px, px), nullptr);
  }
  EXPECT_LE(cache.rasterisations(), 3);
}

TEST(SvgTextureCache, AFileThatIsNoPictureIsAnErrorNamingIt) {
  auto backend = sdltest::MakeBackend("svgbad");
  ASSERT_TRUE(backend);
  std::string file = sdltest::Fixtures() + "/pictures/corrupt.svg";
  EXPECT_EQ(backend->pictures().Get(file, 50.0f, 50.0f), nullptr);
  EXPECT_NE(backend->pictures().error().find("corrupt.svg"), std::string::npos);
}

}  // namespace
