// The game's own trophy and leaderboard buttons open the local client's screens, and a
// tap that closes them never reaches the game under them.
#include <filesystem>
#include <fstream>

#include "engine/engine.h"
#include "game/game_register.h"
#include "main/shared_state.h"
#include "main/test_manager.h"
#include "results/game_services_ids.h"
#include "tests/sdl/sdl_test_support.h"

namespace {

// Loads the "testmode" scene on a real SDL backend and plays it through queued mouse events, then
// reads the overlay and the game's static run state to see who took each tap. SetUp builds the
// backend before the engine, which is constructed on it, and TearDown goes the other way. Tap
// finds a scene object's place on the screen and runs a frame per event, so its effect can be
// checked as soon as it returns.
class ServicesInGame : public ::testing::Test {
 protected:
  void SetUp() override {
    // TestManager::state is static and outlives the fixture, so the shared state is reset before
    // the scene loads.
    game::ResetSharedState();
    game::RegisterGameClasses(registry_);
    dir_ = sdltest::TempDir("in-game");
    std::vector<std::string> roots = {std::string(TOLVARIN_BINARY_DIR) + "/assets",
                                      std::string(TOLVARIN_SOURCE_DIR) + "/assets"};
    engine::SdlBackendOptions o;
    o.font = TOLVARIN_TEST_FONT;
    o.dataDir = dir_ + "/data";
    o.fixedFrameTime = 1.0f / 60.0f;
    o.pauseWhenInactive = false;
    o.sound = false;
    o.language = "en";
    o.assetRoots = roots;
    for (int n = 1; n <= 5; ++n) o.achievementIds.push_back(game::AchievementId(n));
    o.leaderboardIds = {game::LeaderboardId()};
    std::string error;
    backend_ = engine::SdlBackend::Create(o, &error);
    ASSERT_TRUE(backend_) << error;
    engine::EngineConfig config;
    config.assetRoots = roots;
    config.seed = 5;
    eng_ = std::make_unique<engine::Engine>(*backend_, registry_, config);
    // Events queued while the window came up are dropped, so the frames below see only what the
    // test pushes.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    ASSERT_TRUE(eng_->LoadSceneNow("testmode")) << eng_->error();
    backend_->KeepPresentedFrame(true);
    Frames(2);
  }
  void TearDown() override {
    eng_.reset();
    backend_.reset();
  }
  void Frames(int n) {
    // A failed ASSERT here leaves only this helper, not the test that called it.
    for (int i = 0; i < n; ++i) ASSERT_TRUE(eng_->Frame()) << eng_->error();
  }
  void Tap(const std::string& object) {
    engine::Vec2 px = eng_->scene()->view().WorldToScreen(eng_->scene()->Find(object)->WorldPosition().xy());
    // Press and release get a frame each. When the press closes a screen, its release arrives with
    // the overlay already gone and must still not reach the game.
    for (Uint32 type : {Uint32{SDL_MOUSEBUTTONDOWN}, Uint32{SDL_MOUSEBUTTONUP}}) {
      SDL_Event e{};
      e.type = type;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = static_cast<int>(px.x);
      e.button.y = static_cast<int>(px.y);
      SDL_PushEvent(&e);
      Frames(1);
    }
  }
  void Keep(const std::string& name) {
    auto png = backend_->platform().EncodePng(backend_->presentedFrame().value());
    ASSERT_TRUE(png);
    std::ofstream(dir_ + "/" + name + ".png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
  }

  std::string dir_;
  engine::ClassRegistry registry_;
  std::unique_ptr<engine::SdlBackend> backend_;
  std::unique_ptr<engine::Engine> eng_;
};

TEST_F(ServicesInGame, TheMenuButtonsOpenTheScreensAndTheClosingTapStaysWithThem) {
  using Screen = engine::LocalGameServices::Screen;
  const std::pair<const char*, Screen> buttons[] = {{"achievementButton", Screen::Achievements},
                                                    {"leaderboardButton", Screen::Leaderboard}};
  for (const auto& [button, screen] : buttons) {
    SCOPED_TRACE(button);
    Tap(button);
    ASSERT_EQ(backend_->overlay().screen(), screen);
    Frames(1);
    Keep(button);
    // GAME START lies under the screen: the tap closes the screen and starts nothing.
    Tap("gameButton");
    EXPECT_FALSE(backend_->overlay().open());
    EXPECT_EQ(game::TestManager::state, 0);
  }
  // Closed, the same tap starts a run.
  Tap("gameButton");
  // This proves the tap does hit the button; without it, the zero checks above would also pass for
  // a tap that missed.
  EXPECT_EQ(game::TestManager::state, 1);
}

}  // namespace
