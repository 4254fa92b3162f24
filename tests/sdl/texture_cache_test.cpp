// Pictures are rasterised at the size they are shown at (in size steps while that size
// changes), cached in memory and on disk; what an opaque picture covers is never made.
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>

#include "engine/class_registry.h"
#include "engine/engine.h"
#include "engine/sdl/raster_cache.h"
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

namespace {

using engine::SvgTextureCache;

// The cache counts frames through EndFrame, as the backend's Present does.
const SvgTextureCache::Entry* AskOverFrames(SvgTextureCache& cache, const std::string& file, float px, int frames) {
  const SvgTextureCache::Entry* e = nullptr;
  for (int i = 0; i < frames; ++i) {
    e = cache.Get(file, px, px);
    cache.EndFrame();
  }
  return e;
}

TEST(SvgTextureCache, APictureShownAtASteadySizeIsMadeAtExactlyThatSize) {
  auto backend = sdltest::MakeBackend("svgexact");
  ASSERT_TRUE(backend);
  SvgTextureCache& cache = backend->pictures();
  const std::string file = sdltest::Fixtures() + "/pictures/ship.svg";
  ASSERT_NE(cache.Get(file, 64.0f, 64.0f), nullptr);  // the first size is made at once
  const SvgTextureCache::Entry* e = AskOverFrames(cache, file, 93.4f, 5);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->width, 93);
  EXPECT_EQ(e->height, 93);
  EXPECT_FALSE(e->uniform);
}

TEST(SvgTextureCache, APlainColourPictureIsKeptAsItsColourAtAnySize) {
  auto backend = sdltest::MakeBackend("svgplain");
  ASSERT_TRUE(backend);
  SvgTextureCache& cache = backend->pictures();
  const std::string file = sdltest::Fixtures() + "/pictures/plain.svg";
  const SvgTextureCache::Entry* e = cache.Get(file, 1920.0f, 1152.0f);
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(e->uniform);
  EXPECT_TRUE(e->opaque);
  EXPECT_EQ(e->color.r, 0x20);
  EXPECT_EQ(e->color.g, 0x40);
  EXPECT_EQ(e->color.b, 0x60);
  EXPECT_LE(e->width, 64);  // no full-size texture
  EXPECT_EQ(cache.Get(file, 3000.0f, 700.0f), e);
  EXPECT_EQ(cache.rasterisations(), 1);
  // A picture that is not one colour is made at its size after the look.
  const SvgTextureCache::Entry* ring = cache.Get(sdltest::Fixtures() + "/pictures/ring.svg", 300.0f, 300.0f);
  ASSERT_NE(ring, nullptr);
  EXPECT_FALSE(ring->uniform);
  EXPECT_EQ(ring->width, 300);
}

TEST(RasterCache, ASecondStartReadsPicturesAndADamagedEntryIsMadeAgain) {
  const std::string dir = sdltest::TempDir("rasters");
  const std::string file = sdltest::Fixtures() + "/pictures/ship.svg";
  const std::string svg = sdltest::ReadText(file);
  engine::SdlBackendOptions o;
  o.font = TOLVARIN_TEST_FONT;
  o.dataDir = sdltest::TempDir("rasters-data");
  o.pictureCacheDir = dir;
  std::string error;
  std::string kept;
  {
    auto first = engine::SdlBackend::Create(o, &error);
    ASSERT_TRUE(first) << error;
    ASSERT_NE(first->pictures().Get(file, 120.0f, 120.0f), nullptr);
    EXPECT_EQ(first->pictures().rasterisations(), 1);
    kept = first->rasters().PathFor(svg, 120, 120);
  }
  ASSERT_TRUE(std::filesystem::exists(kept));
  {
    auto second = engine::SdlBackend::Create(o, &error);
    ASSERT_TRUE(second) << error;
    ASSERT_NE(second->pictures().Get(file, 120.0f, 120.0f), nullptr);
    EXPECT_EQ(second->pictures().rasterisations(), 0);
    EXPECT_EQ(second->rasters().loaded(), 1);
  }
  // Damage each way: flipped pixels, a cut-off file, a foreign header. Each is noticed,
  // made again from the SVG and written anew.
  const std::string good = sdltest::ReadText(kept);
  struct Damage {
    const char* name;
    std::string bytes;
  };
  std::string flipped = good;
  flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x5a);
  const Damage damages[] = {{"flipped", flipped}, {"cut", good.substr(0, good.size() / 3)}, {"foreign", "GIF89a" + good}};
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.name);
    std::ofstream(kept, std::ios::binary | std::ios::trunc) << d.bytes;
    auto again = engine::SdlBackend::Create(o, &error);
    ASSERT_TRUE(again) << error;
    ASSERT_NE(again->pictures().Get(file, 120.0f, 120.0f), nullptr);
    EXPECT_EQ(again->rasters().rejected(), 1);
    EXPECT_EQ(again->pictures().rasterisations(), 1);
    // The same entry, but for the time it took to make (and so its checksum).
    const std::string remade = sdltest::ReadText(kept);
    ASSERT_EQ(remade.size(), good.size());
    EXPECT_EQ(remade.substr(0, 32), good.substr(0, 32));
    EXPECT_EQ(remade.substr(48), good.substr(48));
  }
}

TEST(SceneRendererCover, WhatAnOpaquePictureFillingTheViewHidesIsNeitherDrawnNorMade) {
  auto backend = sdltest::MakeBackend("cover");
  ASSERT_TRUE(backend);
  engine::ClassRegistry registry;
  engine::Engine eng(*backend, registry, engine::EngineConfig{{sdltest::Fixtures()}, 1});
  ASSERT_TRUE(eng.LoadSceneNow("covered")) << eng.error();
  backend->KeepPresentedFrame(true);
  ASSERT_TRUE(eng.Frame()) << eng.error();
  EXPECT_TRUE(backend->sceneRenderer().coveredView());
  EXPECT_EQ(backend->sceneRenderer().itemsSkipped(), 2);  // the ship and the label
  // A look at the cover (one colour), a look at the ring, then the ring at its size.
  EXPECT_EQ(backend->pictures().rasterisations(), 3);
  // The cover's colour shows where the ring leaves it, the ring on top of it.
  const auto& frame = backend->presentedFrame();
  ASSERT_TRUE(frame);
  auto at = [&](int x, int y) {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(frame->width) + static_cast<size_t>(x)) * 3u;
    return std::array<int, 3>{frame->pixels[i], frame->pixels[i + 1], frame->pixels[i + 2]};
  };
  EXPECT_EQ(at(10, 10), (std::array<int, 3>{0x20, 0x40, 0x60}));
  EXPECT_EQ(at(530, 950), (std::array<int, 3>{0x20, 0x40, 0x60}));
  EXPECT_NE(at(270, 480 - 96 - 125), (std::array<int, 3>{0x20, 0x40, 0x60}));
}

// A picture marked round looks the same turned: it is drawn unturned, the same pixels
// at any turn, where a picture that is not round turns.
TEST(SceneRendererRound, ARoundPictureIsDrawnTheSameAtAnyTurn) {
  const std::string dir = sdltest::TempDir("round");
  std::filesystem::create_directories(dir + "/scenes");
  auto frameOf = [&](const std::string& image, bool round, float rotation) {
    std::ofstream(dir + "/scenes/turned.json")
        << R"({"objects": [{"name": "Main Camera", "position": [0, 0, -10], "camera": {"halfHeight": 5}},)"
        << R"({"name": "s", "rotation": )" << rotation << R"(, "sprite": {"image": ")" << image
        << R"(", "size": [3, 2.4], "round": )" << (round ? "true" : "false") << "}}]}";
    auto backend = sdltest::MakeBackend("round");
    engine::ClassRegistry registry;
    engine::Engine eng(*backend, registry, engine::EngineConfig{{dir, sdltest::Fixtures()}, 1});
    EXPECT_TRUE(eng.LoadSceneNow("turned")) << eng.error();
    backend->KeepPresentedFrame(true);
    EXPECT_TRUE(eng.Frame()) << eng.error();
    return backend->presentedFrame().value_or(engine::RgbImage{}).pixels;
  };
  for (const char* image : {"pictures/ring.svg", "pictures/ship.svg"}) {
    SCOPED_TRACE(image);
    const auto unturned = frameOf(image, true, 0.0f);
    ASSERT_FALSE(unturned.empty());
    EXPECT_EQ(frameOf(image, true, 37.0f), unturned);
    EXPECT_EQ(frameOf(image, true, -130.0f), unturned);
    EXPECT_NE(frameOf(image, false, 37.0f), unturned);
  }
}

}  // namespace

namespace {

TEST(SvgTextureCache, ANewWindowSizeMakesThePicturesAnewAtTheirNewSize) {
  auto backend = sdltest::MakeBackend("resize");
  ASSERT_TRUE(backend);
  engine::ClassRegistry registry;
  engine::Engine eng(*backend, registry, engine::EngineConfig{{sdltest::Fixtures()}, 1});
  ASSERT_TRUE(eng.LoadSceneNow("still")) << eng.error();
  ASSERT_TRUE(eng.Frame()) << eng.error();
  const std::string ring = sdltest::Fixtures() + "/pictures/ring.svg";
  engine::SvgTextureCache& pictures = backend->pictures();
  const int made = pictures.rasterisations();
  ASSERT_EQ(pictures.Get(ring, 288.0f, 288.0f)->width, 288);  // 3 units at 96 pixels each
  SDL_SetWindowSize(backend->window(), 720, 1280);
  ASSERT_TRUE(eng.Frame()) << eng.error();
  ASSERT_EQ(backend->screen().height, 1280);
  EXPECT_GT(pictures.rasterisations(), made);
  const int remade = pictures.rasterisations();
  const engine::SvgTextureCache::Entry* e = pictures.Get(ring, 384.0f, 384.0f);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->width, 384);
  EXPECT_EQ(pictures.rasterisations(), remade) << "made on the frame, at the new size";
}

}  // namespace

namespace {

// A link planted under the entry's temporary name is not written through: the file it
// points at keeps its bytes, and the entry still waits for a later start.
TEST(RasterCache, ALinkPlantedAtTheTemporaryNameIsNotWrittenThrough) {
  const std::string dir = sdltest::TempDir("rasters-link");
  const std::string victim = sdltest::TempDir("rasters-victim") + "/precious.txt";
  { std::ofstream(victim) << "keep me"; }
  const std::string svg = sdltest::ReadText(sdltest::Fixtures() + "/pictures/ship.svg");
  engine::RasterCache cache(dir);
  std::filesystem::create_directories(dir);
  const std::string entry = cache.PathFor(svg, 16, 16);
  std::filesystem::create_symlink(victim, entry + ".tmp" + std::to_string(::getpid()));

  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(s, nullptr);
  SDL_FillRect(s, nullptr, 0xff336699u);
  cache.Store(svg, 16, 16, s);
  SDL_FreeSurface(s);

  EXPECT_EQ(sdltest::ReadText(victim), "keep me");
  EXPECT_FALSE(std::filesystem::exists(entry));
}

}  // namespace
