// The real scenes through the real renderer. Set TOLVARIN_SHOT_DIR to keep the pictures.
#ifdef TOLVARIN_HAVE_SDL
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "engine/engine.h"
#include "engine/headless/headless_game.h"
#include "engine/sdl/sdl_backend.h"
#include "game/game_register.h"
#include "main/shared_state.h"
#include "main/test_manager.h"

namespace {

namespace fs = std::filesystem;

// Plays the game scene through the SDL backend: input is pushed as SDL events, frames are stepped
// by hand, and the results are read from TestManager, the scene's objects and the captured screen.
// SetUp builds the backend before the engine that runs on it, and a test must load a scene before
// it uses the input helpers, which look up the current scene. The derived fixture changes only the
// frame time and adds a wait for a given state.
class RealSceneRender : public ::testing::Test {
 protected:
  void SetUp() override {
    game::ResetSharedState();
    game::RegisterGameClasses(registry);
    // Process id and test name together give each test its own folder, so tests running side by
    // side don't share saved data.
    dataDir = fs::temp_directory_path() / ("tolvarin-e2e-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dataDir);
    engine::SdlBackendOptions o;
    o.font = TOLVARIN_TEST_FONT;
    o.boldFont = TOLVARIN_TEST_BOLD_FONT;
    o.dataDir = dataDir.string();
    // The virtual call picks up a derived fixture's frame time because SetUp runs after
    // construction; from the base constructor it would give the base's value.
    o.fixedFrameTime = FrameTime();
    o.pauseWhenInactive = false;
    std::string error;
    backend = engine::SdlBackend::Create(o, &error);
    ASSERT_TRUE(backend) << error;
    engine::EngineConfig config;
    config.assetRoots = engine::HeadlessGame::DefaultAssetRoots();
    config.seed = 5;
    eng = std::make_unique<engine::Engine>(*backend, registry, config);
    // SDL's event queue belongs to the whole process, so events left over from earlier would
    // otherwise reach this test's first frame.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  // Long frames keep whole runs short to draw; the game is the same at any frame time.
  virtual float FrameTime() const { return 1.0f / 60.0f; }

  void TearDown() override {
    // The engine was built on *backend, so it goes first, and the folder is removed once both are
    // gone.
    eng.reset();
    backend.reset();
    fs::remove_all(dataDir);
  }

  void Frames(int n) {
    // A failed ASSERT returns from this helper only; the calling test carries on.
    for (int i = 0; i < n; ++i) ASSERT_TRUE(eng->Frame()) << eng->error();
  }

  // The event is only queued here; a later frame has to run for the game to see it.
  void Mouse(Uint32 type, engine::Vec2 world) {
    engine::Vec2 px = eng->scene()->view().WorldToScreen(world);
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<int>(px.x);
    e.button.y = static_cast<int>(px.y);
    SDL_PushEvent(&e);
  }
  void Space(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = SDLK_SPACE;
    SDL_PushEvent(&e);
  }
  void Tap(engine::Vec2 world) {
    Mouse(SDL_MOUSEBUTTONDOWN, world);
    Frames(1);
    Mouse(SDL_MOUSEBUTTONUP, world);
    Frames(1);
  }

  void TapObject(const std::string& name) { Tap(eng->scene()->Find(name)->WorldPosition().xy()); }

  // Checks the last drawn frame and keeps it when asked to.
  void CheckPicture(const std::string& name) {
    auto image = eng->platform().CaptureScreen();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 540);
    EXPECT_EQ(image->height, 960);
    std::set<uint32_t> colours;
    // Pixels are three bytes each and every 97th is sampled: 540 x 960 gives 5345 samples. As 97
    // shares no factor with 540, the samples drift across the columns instead of staying in a few.
    for (size_t i = 0; i + 2 < image->pixels.size(); i += 3 * 97) {
      colours.insert((uint32_t{image->pixels[i]} << 16) | (uint32_t{image->pixels[i + 1]} << 8) | image->pixels[i + 2]);
    }
    EXPECT_GT(colours.size(), 60u) << name << " looks blank";
    if (const char* dir = std::getenv("TOLVARIN_SHOT_DIR")) {
      auto png = eng->platform().EncodePng(*image);
      ASSERT_TRUE(png);
      // The temporary stream closes the file at the end of this statement. The folder must already
      // exist, since nothing here creates it.
      std::ofstream(fs::path(dir) / (name + ".png"), std::ios::binary)
          .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
    }
  }

  engine::ClassRegistry registry;
  std::unique_ptr<engine::SdlBackend> backend;
  std::unique_ptr<engine::Engine> eng;
  fs::path dataDir;
};

TEST_F(RealSceneRender, GameSceneMenuThenARunWithBothTurretsFiring) {
  ASSERT_TRUE(eng->LoadSceneNow("testmode")) << eng->error();
  Frames(2);
  CheckPicture("testmode-menu");
  TapObject("gameButton");
  EXPECT_EQ(game::TestManager::state, 1);
  Frames(200);  // the countdown, then play
  EXPECT_EQ(game::TestManager::state, 2);
  // Left button on the left half, Space mirrors it onto the right half.
  Mouse(SDL_MOUSEBUTTONDOWN, {-2.0f, 3.0f});
  // Neither input is released, so both stay held through the 150 frames, 2.5 seconds at 1/60.
  Space(SDL_KEYDOWN);
  Frames(150);
  CheckPicture("testmode-run");
  EXPECT_FALSE(eng->scene()->FindActiveWithTag("laser").empty());
  EXPECT_FALSE(eng->scene()->FindActiveWithTag("alien").empty());
}

class RealSceneResults : public RealSceneRender {
 protected:
  // At this step 240 seconds of play take 2880 frames, against 14400 at the base fixture's 1/60.
  float FrameTime() const override { return 1.0f / 12.0f; }
  // Needs both the state and the visible object, checked before each frame, so it returns at once
  // if they already hold.
  void RunUntil(int state, const char* shown, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      if (game::TestManager::state == state && eng->scene()->Find(shown)->activeInHierarchy()) return;
      Frames(1);
    }
    FAIL() << "never reached state " << state << " with " << shown;
  }
};

TEST_F(RealSceneResults, GameModeResultAndBrainTestResultPanels) {
  ASSERT_TRUE(eng->LoadSceneNow("testmode")) << eng->error();
  Frames(2);
  TapObject("gameButton");
  // The limit is in frames: 12 a second for 240 seconds.
  RunUntil(10, "recordB", 12 * 240);
  Frames(6);
  CheckPicture("testmode-result");
  EXPECT_TRUE(eng->scene()->Find("HscorePanel")->activeSelf());

  ASSERT_TRUE(eng->LoadSceneNow("testmode")) << eng->error();
  Frames(2);
  TapObject("testButton");
  RunUntil(10, "panelTest", 12 * 240);
  Frames(12 * 4);  // the gauges count up
  CheckPicture("testmode-braintest");
  // The two halves are shares of one whole, so they must add up to 100 however the run went.
  EXPECT_EQ(game::TestManager::lBrainFd + game::TestManager::rBrainFd, 100);
}

}  // namespace
#endif
