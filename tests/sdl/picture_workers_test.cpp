// Pictures made off the frame: the same pixels as made on it, and a frame never waits for
// a size it can draw another one scaled for; the pictures of hidden sprites are made
// ahead of their first showing.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/class_registry.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/sdl/picture_maker.h"
#include "engine/sdl/raster_cache.h"
#include "engine/sdl/svg_texture_cache.h"
#include "engine/sdl/texture_upload.h"
#include "tests/sdl/sdl_test_support.h"

namespace {

using engine::SvgTextureCache;

std::string Asset(const std::string& name) { return std::string(TOLVARIN_SOURCE_DIR) + "/assets/pictures/" + name; }

using sdltest::Rows;

struct Canvas : sdltest::TextureReader {
  Canvas(int w, int h) : TextureReader(w, h, SDL_PIXELFORMAT_ARGB8888) {}
};

// The game's own pictures: opaque, sparse, glowing, small.
const char* const kPictures[] = {"bg.svg", "stars.svg", "shockwave.svg", "alien.svg"};

TEST(PicturesOffTheFrame, APictureMadeOnAThreadHasThePixelsOfOneMadeOnTheFrame) {
  Canvas canvas(8, 8);
  for (const char* name : kPictures) {
    SCOPED_TRACE(name);
    const std::string file = Asset(name);
    SvgTextureCache onFrame(canvas.renderer), offFrame(canvas.renderer);
    onFrame.KeepPixels(true);
    offFrame.KeepPixels(true);
    offFrame.MakeOffFrame(2);
    ASSERT_TRUE(offFrame.offFrame());
    offFrame.Want(file, 300.0f, 520.0f);
    offFrame.workers()->WaitIdle();
    const SvgTextureCache::Entry* b = offFrame.Get(file, 300.0f, 520.0f);
    EXPECT_EQ(offFrame.workers()->madeHere(), 0) << "made on a thread";
    EXPECT_EQ(offFrame.waited(), 0);
    const SvgTextureCache::Entry* a = onFrame.Get(file, 300.0f, 520.0f);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(a->source, nullptr);
    ASSERT_NE(b->source, nullptr);
    EXPECT_EQ(b->width, a->width);
    EXPECT_EQ(b->height, a->height);
    EXPECT_EQ(b->opaque, a->opaque);
    EXPECT_EQ(b->uniform, a->uniform);
    EXPECT_EQ(b->runs != nullptr, a->runs != nullptr);
    if (a->runs && b->runs) {
      EXPECT_EQ(b->runs->spanCount(), a->runs->spanCount());
    }
    EXPECT_TRUE(Rows(*b->source) == Rows(*a->source)) << "the same pixels";
    EXPECT_EQ(offFrame.rasterisations(), onFrame.rasterisations());
  }
}

// A texture filled a band of rows at a time holds what one filled at once holds, for an
// opaque picture (sent without alpha) and a sparse one.
// The rasteriser's RGBA turned into ARGB where it lies equals SDL's own conversion, odd
// pitch and every byte value included; another format is converted as before.
TEST(PicturesOffTheFrame, RgbaTurnedInPlaceEqualsTheConvertedCopy) {
  for (Uint32 format : {SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_RGBA8888}) {
    SDL_Surface* rgba = SDL_CreateRGBSurfaceWithFormat(0, 37, 23, 32, format);
    ASSERT_NE(rgba, nullptr);
    for (int y = 0; y < rgba->h; ++y) {
      auto* row = static_cast<Uint8*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch;
      for (int i = 0; i < rgba->w * 4; ++i) row[i] = static_cast<Uint8>(y * 131 + i * 7);
    }
    SDL_Surface* expected = SDL_ConvertSurfaceFormat(rgba, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_Surface* turned = engine::PictureMaker::AsArgb(rgba);
    ASSERT_NE(turned, nullptr);
    EXPECT_EQ(turned->format->format, SDL_PIXELFORMAT_ARGB8888);
    EXPECT_EQ(Rows(*turned), Rows(*expected)) << SDL_GetPixelFormatName(format);
    SDL_FreeSurface(turned);
    SDL_FreeSurface(expected);
  }
}

TEST(PicturesOffTheFrame, ATextureFilledInBandsHoldsThePictureFilledAtOnce) {
  for (const char* name : {"bg.svg", "stars.svg"}) {
    SCOPED_TRACE(name);
    engine::PictureJob job;
    job.file = Asset(name);
    job.width = 210;
    job.height = 364;
    job.forTexture = true;
    engine::MadePicture made = engine::PictureMaker::Make(job, nullptr);
    ASSERT_TRUE(made.error.empty()) << made.error;
    Canvas canvas(made.width, made.height);
    SDL_Texture* once = SDL_CreateTextureFromSurface(canvas.renderer, made.pixels);
    ASSERT_NE(once, nullptr);
    const std::vector<Uint8> whole = canvas.Read(once);
    auto upload = engine::TextureUpload::Start(canvas.renderer, made.TakePixels());
    ASSERT_TRUE(upload);
    int steps = 1;
    // The first step makes the texture (which counts as its size) and sends a row; then
    // seven rows a step.
    while (!upload->Step(static_cast<size_t>(made.width) * 4u * 7u)) ++steps;
    EXPECT_EQ(steps, 1 + (made.height - 1 + 6) / 7);
    SDL_Texture* banded = upload->TakeTexture();
    ASSERT_NE(banded, nullptr);
    EXPECT_TRUE(canvas.Read(banded) == whole);
    SDL_DestroyTexture(banded);
    SDL_DestroyTexture(once);
  }
}

// The first size of a picture is waited for (nothing can stand in); a new size is asked
// of the threads and the frames meanwhile draw the size held, scaled, making nothing
// themselves. Through pixels (the canvas) and textures (every other renderer).
TEST(PicturesOffTheFrame, AFrameDrawsTheNearestSizeHeldWhileTheNewOneIsMade) {
  Canvas canvas(8, 8);
  const std::string file = Asset("shockwave.svg");
  for (bool pixels : {true, false}) {
    SCOPED_TRACE(pixels ? "pixels" : "textures");
    engine::RasterCache disk(sdltest::TempDir(pixels ? "off-frame-pixels" : "off-frame-textures"));
    SvgTextureCache cache(canvas.renderer, &disk);
    cache.KeepPixels(pixels);
    cache.MakeOffFrame(1);
    cache.workers()->Hold(true);
    const SvgTextureCache::Entry* small = cache.Get(file, 120.0f, 120.0f);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->width, 120);
    EXPECT_EQ(cache.waited(), 1);
    EXPECT_EQ(cache.workers()->madeHere(), 1) << "no thread had started it";
    cache.EndFrame();
    // Its clip takes it to 600 pixels: one size on the ladder for the whole sweep.
    const int made = cache.rasterisations();
    for (int frame = 0; frame < 5; ++frame) {
      EXPECT_EQ(cache.Get(file, 130.0f + 10.0f * static_cast<float>(frame), 130.0f, 600.0f, 600.0f), small) << frame;
      cache.Work();
      cache.EndFrame();
    }
    EXPECT_EQ(cache.waited(), 1);
    EXPECT_EQ(cache.workers()->madeHere(), 1);
    EXPECT_EQ(cache.rasterisations(), made);
    cache.workers()->Hold(false);
    cache.workers()->WaitIdle();
    const SvgTextureCache::Entry* large = small;
    for (int frame = 0; frame < 100 && large == small; ++frame) {
      cache.Work();
      large = cache.Get(file, 200.0f, 200.0f, 600.0f, 600.0f);
      cache.EndFrame();
    }
    ASSERT_NE(large, nullptr);
    EXPECT_GE(large->width, 600);
    EXPECT_EQ(large->texture != nullptr || !large->tiles.empty(), !pixels);
    EXPECT_EQ(large->source != nullptr, pixels) << "a texture keeps no pixels beside it";
    EXPECT_EQ(cache.rasterisations(), made + 1);
    EXPECT_EQ(cache.waited(), 1);
    EXPECT_EQ(cache.workers()->madeHere(), 1);
    const size_t largeBytes = large->tiles.empty() ? static_cast<size_t>(large->width * large->height) * 4u
                                                   : engine::PictureTile::Bytes(large->tiles);
    // On a GPU renderer the small one shares a page, whose bytes count instead.
    constexpr size_t kPage = static_cast<size_t>(SvgTextureCache::kPageSide) * SvgTextureCache::kPageSide * 4u;
    const size_t smallBytes = small->slot.texture != nullptr ? kPage : static_cast<size_t>(small->width * small->height) * 4u;
    EXPECT_EQ(small->slot.texture != nullptr, !pixels);
    const size_t both = smallBytes + largeBytes;
    EXPECT_EQ(cache.liveBytes(), both);
  }
}

// A hidden sprite that a clip sweeps up: its picture is made while it is hidden, and the
// frame that first shows it makes nothing and waits for nothing.
TEST(PicturesOffTheFrame, AHiddenSpritesPictureIsReadyWhenItFirstShows) {
  const std::string dir = sdltest::TempDir("ahead");
  std::filesystem::create_directories(dir + "/scenes");
  std::ofstream(dir + "/scenes/ahead.json")
      << R"({"objects": [{"name": "Main Camera", "position": [0, 0, -10], "camera": {"halfHeight": 5}},)"
      << R"({"name": "ship", "sprite": {"image": "pictures/ship.svg", "size": [2, 2]}},)"
      << R"({"name": "wave", "active": false, "sprite": {"image": "pictures/ring.svg", "size": [1, 1]},)"
      << R"("clips": {"sweep": {"length": 1.0, "autoplay": true, "tracks": [{"property": "scale",)"
      << R"("keys": [[0, 0.5, 0.5], [1.0, 8, 8]]}]}}}]})";
  auto backend = sdltest::MakeBackend("ahead", true, false, 2);
  ASSERT_TRUE(backend);
  SvgTextureCache& pictures = backend->pictures();
  ASSERT_TRUE(pictures.offFrame());
  engine::ClassRegistry registry;
  engine::Engine eng(*backend, registry, engine::EngineConfig{{dir, sdltest::Fixtures()}, 1});
  ASSERT_TRUE(eng.LoadSceneNow("ahead")) << eng.error();
  ASSERT_TRUE(eng.Frame()) << eng.error();
  pictures.workers()->WaitIdle();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(eng.Frame()) << eng.error();
  const int waited = pictures.waited(), made = pictures.rasterisations();
  eng.scene()->Find("wave")->SetActive(true);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(eng.Frame()) << eng.error();
  EXPECT_EQ(pictures.waited(), waited);
  EXPECT_EQ(pictures.rasterisations(), made) << "made while hidden";
  EXPECT_LE(pictures.peakBytes(), pictures.budgetBytes());
}

// A scene built ahead while another plays: its pictures are made then, so the frames that
// open it make nothing and wait for nothing, even for a picture faded out at the start or
// a sprite hidden until then.
TEST(PicturesOffTheFrame, AScenesPicturesAreMadeWhileItIsBuiltAhead) {
  const std::string dir = sdltest::TempDir("ahead-scene");
  std::filesystem::create_directories(dir + "/scenes");
  const std::string camera = R"({"name": "Main Camera", "position": [0, 0, -10], "camera": {"halfHeight": 5}})";
  std::ofstream(dir + "/scenes/first.json")
      << R"({"objects": [)" << camera << R"(, {"name": "ship", "sprite": {"image": "pictures/ship.svg", "size": [2, 2]}}]})";
  std::ofstream(dir + "/scenes/second.json")
      << R"({"objects": [)" << camera
      << R"(, {"name": "ring", "sprite": {"image": "pictures/ring.svg", "size": [9, 9], "color": [1, 1, 1, 0]}},)"
      << R"({"name": "spark", "active": false, "sprite": {"image": "pictures/spark.svg", "size": [1, 1]}}]})";
  auto backend = sdltest::MakeBackend("ahead-scene", true, false, 2);
  ASSERT_TRUE(backend);
  SvgTextureCache& pictures = backend->pictures();
  engine::ClassRegistry registry;
  engine::Engine eng(*backend, registry, engine::EngineConfig{{dir, sdltest::Fixtures()}, 1});
  ASSERT_TRUE(eng.LoadSceneNow("first")) << eng.error();
  eng.PrepareScene("second");
  for (int i = 0; i < 10 && eng.preparer().waiting(); ++i) ASSERT_TRUE(eng.Frame()) << eng.error();
  ASSERT_FALSE(eng.preparer().waiting());
  pictures.workers()->WaitIdle();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(eng.Frame()) << eng.error();
  EXPECT_TRUE(pictures.Holds(sdltest::Fixtures() + "/pictures/ring.svg"));
  const int waited = pictures.waited(), made = pictures.rasterisations();
  eng.LoadScene("second");
  ASSERT_TRUE(eng.Frame()) << eng.error();
  eng.scene()->Find("ring")->sprite->color.a = 1.0f;
  eng.scene()->Find("spark")->SetActive(true);
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(eng.Frame()) << eng.error();
  EXPECT_EQ(eng.scene()->name(), "second");
  EXPECT_EQ(pictures.waited(), waited);
  EXPECT_EQ(pictures.rasterisations(), made) << "made while the scene was built ahead";
}

// Pictures kept on disk from several threads at once: each reads back as written.
TEST(PicturesOffTheFrame, TheDiskCacheTakesPicturesFromSeveralThreads) {
  Canvas canvas(8, 8);
  const std::string dir = sdltest::TempDir("off-frame-disk");
  engine::RasterCache disk(dir);
  {
    SvgTextureCache cache(canvas.renderer, &disk);
    cache.KeepPixels(true);
    cache.MakeOffFrame(3);
    for (const char* name : kPictures) {
      for (float side : {64.0f, 96.0f, 128.0f}) cache.Want(Asset(name), side, side);
    }
    cache.workers()->WaitIdle();
  }
  for (const char* name : kPictures) {
    const std::string svg = sdltest::ReadText(Asset(name));
    for (int side : {64, 96, 128}) {
      SDL_Surface* kept = disk.Load(svg, side, side);
      EXPECT_NE(kept, nullptr) << name << " " << side;
      if (kept != nullptr) SDL_FreeSurface(kept);
    }
  }
  EXPECT_EQ(disk.rejected(), 0);
  EXPECT_EQ(disk.loaded(), 12);
}

}  // namespace
