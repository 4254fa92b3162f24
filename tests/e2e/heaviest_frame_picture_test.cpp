// The heaviest frame of a long run (476 s into a game-mode run, shield held up, both
// turrets firing) through the real renderer, against the picture it made when it was
// first pinned: the drawing may get faster, the picture may not change beyond a small
// per-pixel tolerance. TOLVARIN_WRITE_REFERENCE=1 writes the reference picture anew.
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

namespace {

namespace fs = std::filesystem;
using game::TestManager;

const fs::path kReference = fs::path(TOLVARIN_E2E_FIXTURES) / "heaviest_frame.png";

// Played headless: the shield's hits cost neither energy nor brain, so the run reaches
// the late waves looking as a well-defended run would.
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
  engine::GameObject& brainL = play->Get("brainL");
  engine::GameObject& brainR = play->Get("brainR");
  while (TestManager::ti < 476.0f) {
    TestManager::senergy = 10;
    brainL.transform().scale = {1.0f, 1.0f, 1.0f};
    brainR.transform().scale = {1.0f, 1.0f, 1.0f};
    if (!play->Step(1) || (TestManager::state != 1 && TestManager::state != 2)) {
      ADD_FAILURE() << "the run ended at " << TestManager::ti << " s";
      return nullptr;
    }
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

TEST(HeaviestFramePicture, IsDrawnAsItWasWithinASmallTolerance) {
  auto play = PlayToTheHeaviestFrame();
  ASSERT_TRUE(play);
  const fs::path data = fs::temp_directory_path() / ("tolvarin-e2e-heaviest-" + std::to_string(::getpid()));
  engine::SdlBackendOptions o;
  o.font = TOLVARIN_TEST_FONT;
  o.boldFont = TOLVARIN_TEST_BOLD_FONT;
  o.dataDir = data.string();
  o.sound = false;
  o.pictureCacheDir = "";  // every picture rasterised here, none read from disk
  std::string error;
  auto backend = engine::SdlBackend::Create(o, &error);
  ASSERT_TRUE(backend) << error;
  const engine::Scene& scene = *play->engine->scene();
  EXPECT_GT(scene.FindActiveWithTag("alien").size(), 20u) << "not a heavy frame";
  // Twice: the second frame draws from the pictures the first one made.
  backend->Draw(scene, scene.view());
  backend->Draw(scene, scene.view());
  auto shot = backend->platform().CaptureScreen();
  ASSERT_TRUE(shot);
  ASSERT_EQ(shot->width, 540);
  ASSERT_EQ(shot->height, 960);
  const char* shotDir = std::getenv("TOLVARIN_SHOT_DIR");
  const bool rewrite = std::getenv("TOLVARIN_WRITE_REFERENCE") != nullptr;
  if (rewrite || shotDir != nullptr) {
    auto png = backend->platform().EncodePng(*shot);
    ASSERT_TRUE(png);
    const fs::path to = rewrite ? kReference : fs::path(shotDir) / "heaviest-frame.png";
    std::ofstream(to, std::ios::binary).write(reinterpret_cast<const char*>(png->data()),
                                             static_cast<std::streamsize>(png->size()));
  }
  backend.reset();
  fs::remove_all(data);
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
  std::printf("heaviest frame: worst block %.1f, mean difference %.2f\n", d.worstBlock, d.mean);
}

// The frame painted by the game's own canvas (the software renderer's fast path) and by
// the renderer itself, in a tall and a wide window: the same picture.
TEST(HeaviestFramePicture, PaintedAsTheRendererDrawsIt) {
  auto play = PlayToTheHeaviestFrame();
  ASSERT_TRUE(play);
  const engine::Scene& scene = *play->engine->scene();
  const fs::path data = fs::temp_directory_path() / ("tolvarin-e2e-painted-" + std::to_string(::getpid()));
  for (const auto& [w, h] : {std::pair{540, 960}, std::pair{1280, 720}}) {
    std::optional<engine::RgbImage> shots[2];
    for (int painted = 0; painted < 2; ++painted) {
      engine::SdlBackendOptions o;
      o.font = TOLVARIN_TEST_FONT;
      o.boldFont = TOLVARIN_TEST_BOLD_FONT;
      o.dataDir = data.string();
      o.sound = false;
      o.pictureCacheDir = "";
      o.windowWidth = w;
      o.windowHeight = h;
      o.paintPixels = painted == 1;
      std::string error;
      auto backend = engine::SdlBackend::Create(o, &error);
      ASSERT_TRUE(backend) << error;
      ASSERT_EQ(backend->sceneRenderer().paintsPixels(), painted == 1);
      // The run's camera on this window: in a wide one the scenery beside the field shows.
      const engine::View view(scene.view().center(), scene.view().halfHeight(), backend->screen());
      backend->Draw(scene, view);
      backend->Draw(scene, view);
      shots[painted] = backend->platform().CaptureScreen();
      ASSERT_TRUE(shots[painted]);
    }
    fs::remove_all(data);
    ASSERT_EQ(shots[0]->width, shots[1]->width);
    ASSERT_EQ(shots[0]->height, shots[1]->height);
    const Difference d = Compare(*shots[1], shots[0]->pixels.data(), shots[0]->width * 3);
    EXPECT_LT(d.worstBlock, 48.0) << w << "x" << h;
    EXPECT_LT(d.mean, 3.0) << w << "x" << h;
    std::printf("painted against drawn, %dx%d: worst block %.1f, mean difference %.2f\n", w, h, d.worstBlock, d.mean);
  }
}

}  // namespace
#endif
