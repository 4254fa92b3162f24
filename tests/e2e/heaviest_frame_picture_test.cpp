// The heaviest frame of a long run (476 s into a game-mode run, shield held up, both
// turrets firing) through the real renderer, against the picture it made when it was
// first pinned: the drawing may get faster, the picture may not change beyond a small
// per-pixel tolerance, painted by the canvas on the software renderer or drawn as
// textured triangles through OpenGL ES 2 (Mesa's software GL here, as a player's GPU
// would). TOLVARIN_WRITE_REFERENCE=1 writes the reference picture anew.
#ifdef TOLVARIN_HAVE_SDL
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <utility>

#include "engine/headless/headless_game.h"
#include "engine/sdl/sdl_backend.h"
#include "game/game_register.h"
#include "main/shared_state.h"
#include "main/test_manager.h"
#include "tests/common/upload_counter.h"

namespace {

namespace fs = std::filesystem;
using game::TestManager;

const fs::path kReference = fs::path(TOLVARIN_E2E_FIXTURES) / "heaviest_frame.png";

// One frame of a defended run: the shield's hits cost neither energy nor brain, so the
// run goes on looking as a well-defended run would.
bool StepDefended(engine::HeadlessGame& play) {
  TestManager::senergy = 10;
  play.Get("brainL").transform().scale = {1.0f, 1.0f, 1.0f};
  play.Get("brainR").transform().scale = {1.0f, 1.0f, 1.0f};
  if (!play.Step(1) || (TestManager::state != 1 && TestManager::state != 2)) {
    ADD_FAILURE() << "the run ended at " << TestManager::ti << " s";
    return false;
  }
  return true;
}

// Played headless, defended, to the late waves.
std::unique_ptr<engine::HeadlessGame> PlayToTheHeaviestFrame() {
  game::ResetSharedState();
  auto play = std::make_unique<engine::HeadlessGame>(game::RegisterGameClasses, engine::HeadlessGame::DefaultAssetRoots(), 7);
  play->backend.SetFrameTime(1.0f / 60.0f);
  if (!play->Load("testmode")) {
    ADD_FAILURE() << play->engine->error();
    return nullptr;
  }
  play->Step(1);
  // The menu's own button, as a player starts a run.
  play->TouchWorld(7, play->Get("gameButton").WorldPosition().xy());
  play->Step(1);
  play->backend.TouchUp(7);
  play->Step(1);
  play->TouchWorld(0, {-2.0f, 1.0f});
  play->TouchWorld(1, {2.0f, 1.0f});
  while (TestManager::ti < 476.0f) {
    if (!StepDefended(*play)) return nullptr;
  }
  return play;
}

struct Difference {
  double worstBlock = 0.0;  // the largest change of a block's average colour, in any channel
  double mean = 0.0;        // per channel, over the picture
};

// Edges of pictures made at a slightly different size, or turned by a slightly
// different rounding, may differ pixel by pixel; averaged over small blocks the
// picture may not: a missing, moved, turned or recoloured sprite shows in its blocks.
constexpr int kBlock = 8;
Difference Compare(const engine::RgbImage& shot, const uint8_t* ref, int refPitch) {
  Difference d;
  double sum = 0.0;
  for (int by = 0; by < shot.height / kBlock; ++by) {
    for (int bx = 0; bx < shot.width / kBlock; ++bx) {
      double block[3] = {0.0, 0.0, 0.0};
      for (int y = by * kBlock; y < (by + 1) * kBlock; ++y) {
        const uint8_t* r = ref + static_cast<ptrdiff_t>(y) * refPitch;
        const uint8_t* p = shot.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(shot.width) * 3u;
        for (int x = bx * kBlock * 3; x < (bx + 1) * kBlock * 3; ++x) {
          const int diff = int{p[x]} - int{r[x]};
          block[x % 3] += diff;
          sum += std::abs(diff);
        }
      }
      for (double b : block) d.worstBlock = std::max(d.worstBlock, std::fabs(b) / (kBlock * kBlock));
    }
  }
  d.mean = sum / (static_cast<double>(shot.width) * shot.height * 3.0);
  return d;
}

// The GPU's renderer, as SDL picks it on a desktop, a phone or in a browser.
constexpr const char* kGpu = "opengles2";

struct Through {
  std::string driver;  // "" the suite's software renderer, painted by the canvas
  int width = 540;
  int height = 960;
};

engine::SdlBackendOptions OptionsFor(const Through& t, const fs::path& data) {
  engine::SdlBackendOptions o;
  o.font = TOLVARIN_TEST_FONT;
  o.boldFont = TOLVARIN_TEST_BOLD_FONT;
  o.dataDir = data.string();
  o.sound = false;
  o.pictureCacheDir = "";  // every picture rasterised here, none read from disk
  // Made on the frame: each frame draws every picture at the size it asks for, and its
  // uploads are those of the pictures it made.
  o.pictureThreads = 0;
  o.windowWidth = t.width;
  o.windowHeight = t.height;
  o.renderDriver = t.driver;
  return o;
}

// A backend drawing through `t`; nullptr with `skip` set where this machine has no GL.
std::unique_ptr<engine::SdlBackend> BackendFor(const Through& t, const fs::path& data, std::string* skip) {
  std::string error;
  auto backend = engine::SdlBackend::Create(OptionsFor(t, data), &error);
  if (!backend && !t.driver.empty()) {
    *skip = "no " + t.driver + " renderer here (" + error + "): it needs a video driver with GL (offscreen or x11) and Mesa's EGL and GL drivers";
    return nullptr;
  }
  EXPECT_TRUE(backend) << error;
  if (!backend) return nullptr;
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(backend->renderer(), &info);
  EXPECT_STREQ(info.name, t.driver.empty() ? "software" : t.driver.c_str());
  EXPECT_EQ(backend->sceneRenderer().paintsPixels(), t.driver.empty());
  return backend;
}

// Why the GPU tests cannot run here ("" where they can), found before a long run is played.
std::string NoGpu() {
  static const std::string why = [] {
    const fs::path data = fs::temp_directory_path() / ("tolvarin-e2e-gpu-probe-" + std::to_string(::getpid()));
    std::string skip;
    BackendFor({kGpu}, data, &skip);
    fs::remove_all(data);
    return skip;
  }();
  return why;
}

// The frame through `t`, drawn twice: the second draws from the pictures the first made.
std::optional<engine::RgbImage> Shot(const engine::Scene& scene, const Through& t, std::string* skip) {
  const fs::path data = fs::temp_directory_path() / ("tolvarin-e2e-heaviest-" + std::to_string(::getpid()));
  std::optional<engine::RgbImage> shot;
  if (auto backend = BackendFor(t, data, skip)) {
    // The run's camera on this window: in a wide one the scenery beside the field shows.
    const engine::View view(scene.view().center(), scene.view().halfHeight(), backend->screen());
    backend->Draw(scene, view);
    backend->Draw(scene, view);
    shot = backend->platform().CaptureScreen();
    EXPECT_TRUE(shot);
  }
  fs::remove_all(data);
  return shot;
}

void WritePng(const engine::RgbImage& shot, const fs::path& to) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(shot.pixels.data()), shot.width,
                                                      shot.height, 24, shot.width * 3, SDL_PIXELFORMAT_RGB24);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(IMG_SavePNG(s, to.string().c_str()), 0) << to << ": " << IMG_GetError();
  SDL_FreeSurface(s);
}

void CheckAgainstReference(const Through& t, const char* name) {
  if (!t.driver.empty() && !NoGpu().empty()) GTEST_SKIP() << NoGpu();
  auto play = PlayToTheHeaviestFrame();
  ASSERT_TRUE(play);
  const engine::Scene& scene = *play->engine->scene();
  EXPECT_GT(scene.FindActiveWithTag("alien").size(), 20u) << "not a heavy frame";
  std::string skip;
  const auto shot = Shot(scene, t, &skip);
  if (!skip.empty()) GTEST_SKIP() << skip;
  ASSERT_TRUE(shot);
  ASSERT_EQ(shot->width, 540);
  ASSERT_EQ(shot->height, 960);
  const bool rewrite = std::getenv("TOLVARIN_WRITE_REFERENCE") != nullptr && t.driver.empty();
  if (rewrite) WritePng(*shot, kReference);
  if (const char* dir = std::getenv("TOLVARIN_SHOT_DIR")) WritePng(*shot, fs::path(dir) / (std::string(name) + ".png"));
  SDL_Surface* loaded = IMG_Load(kReference.string().c_str());
  ASSERT_NE(loaded, nullptr) << kReference << ": " << IMG_GetError();
  SDL_Surface* ref = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(ref, nullptr);
  ASSERT_EQ(ref->w, shot->width);
  ASSERT_EQ(ref->h, shot->height);
  const Difference d = Compare(*shot, static_cast<const uint8_t*>(ref->pixels), ref->pitch);
  SDL_FreeSurface(ref);
  EXPECT_LT(d.worstBlock, 48.0) << "a block of " << kBlock << "x" << kBlock << " pixels changed colour on average";
  EXPECT_LT(d.mean, 3.0) << "mean difference per channel";
  std::printf("%s: worst block %.1f, mean difference %.2f\n", name, d.worstBlock, d.mean);
}

TEST(HeaviestFramePicture, IsPaintedAsItWasWithinASmallTolerance) { CheckAgainstReference({}, "heaviest-frame"); }

TEST(HeaviestFramePicture, IsDrawnOnTheGpuAsItWasWithinTheSameTolerance) {
  CheckAgainstReference({kGpu}, "heaviest-frame-gpu");
}

// The canvas and the GPU in a window of the field's shape, a wide and a tall one (where
// play is kept to the field): the same picture.
TEST(HeaviestFramePicture, PaintedAsTheGpuDrawsIt) {
  if (!NoGpu().empty()) GTEST_SKIP() << NoGpu();
  auto play = PlayToTheHeaviestFrame();
  ASSERT_TRUE(play);
  const engine::Scene& scene = *play->engine->scene();
  for (const auto& [w, h] : {std::pair{540, 960}, std::pair{1280, 720}, std::pair{1080, 2400}}) {
    std::string skip;
    const auto drawn = Shot(scene, {kGpu, w, h}, &skip);
    if (!skip.empty()) GTEST_SKIP() << skip;
    const auto painted = Shot(scene, {"", w, h}, &skip);
    ASSERT_TRUE(drawn && painted);
    if (const char* dir = std::getenv("TOLVARIN_SHOT_DIR")) {
      const std::string size = std::to_string(w) + "x" + std::to_string(h);
      WritePng(*drawn, fs::path(dir) / ("heaviest-frame-gpu-" + size + ".png"));
      WritePng(*painted, fs::path(dir) / ("heaviest-frame-" + size + ".png"));
    }
    ASSERT_EQ(drawn->width, painted->width);
    ASSERT_EQ(drawn->height, painted->height);
    const Difference d = Compare(*painted, drawn->pixels.data(), drawn->width * 3);
    EXPECT_LT(d.worstBlock, 48.0) << w << "x" << h;
    EXPECT_LT(d.mean, 3.0) << w << "x" << h;
    std::printf("painted against the GPU, %dx%d: worst block %.1f, mean difference %.2f\n", w, h, d.worstBlock, d.mean);
  }
}

// Frames of play on the GPU send no picture's pixels anywhere: pictures are made once
// and turned, scaled and tinted as they are drawn; a frame makes only the labels whose
// text changed and the pictures new to it.
TEST(HeaviestFramePicture, AFrameOfPlayOnTheGpuUploadsOnlyWhatIsNew) {
  if (!NoGpu().empty()) GTEST_SKIP() << NoGpu();
  auto play = PlayToTheHeaviestFrame();
  ASSERT_TRUE(play);
  const fs::path data = fs::temp_directory_path() / ("tolvarin-e2e-uploads-" + std::to_string(::getpid()));
  std::string skip;
  auto backend = BackendFor({kGpu}, data, &skip);
  if (!skip.empty()) GTEST_SKIP() << skip;
  ASSERT_TRUE(backend);
  const engine::Scene& scene = *play->engine->scene();
  struct Counts {
    int64_t uploads, pictures, labels;
  };
  auto frame = [&] {
    const Counts before{testutil::UploadCounter::Count(), backend->pictures().rasterisations(), backend->texts().builds()};
    backend->Draw(scene, scene.view());
    backend->Present();
    return Counts{testutil::UploadCounter::Count() - before.uploads,
                  backend->pictures().rasterisations() - before.pictures, backend->texts().builds() - before.labels};
  };
  // A second of play makes the pictures this stretch of the run shows.
  for (int i = 0; i < 60; ++i) {
    ASSERT_TRUE(StepDefended(*play));
    frame();
  }
  int64_t worst = 0, all = 0;
  constexpr int kFrames = 120;
  for (int i = 0; i < kFrames; ++i) {
    ASSERT_TRUE(StepDefended(*play));
    const Counts n = frame();
    EXPECT_EQ(n.uploads, n.pictures + n.labels) << "frame " << i << ": uploads beyond the new pictures and labels";
    EXPECT_LE(n.labels, 2) << "frame " << i;
    worst = std::max(worst, n.uploads);
    all += n.uploads;
  }
  const double mean = static_cast<double>(all) / kFrames;
  std::printf("texture uploads per frame of play on the GPU: worst %lld, mean %.2f\n", static_cast<long long>(worst), mean);
  EXPECT_LE(mean, 2.0);
  backend.reset();
  fs::remove_all(data);
}

}  // namespace
#endif
