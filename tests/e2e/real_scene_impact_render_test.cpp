// Hit impact and the walkthrough through the real renderer, in both languages: what only
// pixels show. Set TOLVARIN_SHOT_DIR to keep the pictures.
#ifdef TOLVARIN_HAVE_SDL
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "aliens/object_pooler.h"
#include "engine/engine.h"
#include "engine/headless/headless_game.h"
#include "engine/sdl/sdl_backend.h"
#include "frontend/saved_keys.h"
#include "game/game_register.h"
#include "main/shared_state.h"
#include "main/test_manager.h"

namespace {

namespace fs = std::filesystem;
using engine::GameObject;
using engine::Vec2;
using game::TestManager;

// Runs the scenes through the SDL backend at a fixed 60 frames a second and judges them by
// counting pixels of a given colour around a world position. SetUp clears the static game state,
// fills the class registry, then builds the backend and the engine on top of it. A test loads a
// scene, steps it with Frames or Seconds, stirs it by taps, pooled objects or direct writes to
// TestManager, and takes a Shot at the moments that matter. Shots are then set against each other
// or against a fixed floor.
class ImpactRender : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    game::ResetSharedState();
    game::RegisterGameClasses(registry);
    // The process id keeps parallel runs apart; clearing the folder here and in TearDown keeps
    // what one test saves, such as a stored preference, out of the next.
    dataDir = fs::temp_directory_path() / ("tolvarin-impact-" + std::to_string(::getpid()));
    fs::remove_all(dataDir);
    engine::SdlBackendOptions o;
    o.font = TOLVARIN_TEST_FONT;
    o.boldFont = TOLVARIN_TEST_BOLD_FONT;
    o.dataDir = dataDir.string();
    o.fixedFrameTime = 1.0f / 60.0f;
    // Pictures made on the frame: each frame draws every picture at the size it asks for,
    // the same on every run.
    o.pictureThreads = 0;
    o.pauseWhenInactive = false;
    o.language = GetParam();
    std::string error;
    backend = engine::SdlBackend::Create(o, &error);
    ASSERT_TRUE(backend) << error;
    engine::EngineConfig config;
    config.assetRoots = engine::HeadlessGame::DefaultAssetRoots();
    config.seed = 5;
    eng = std::make_unique<engine::Engine>(*backend, registry, config);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override {
    // The engine was built on *backend, so it has to go first.
    eng.reset();
    backend.reset();
    fs::remove_all(dataDir);
  }
  // A failed frame ends this helper only; the calling test runs on with the failure recorded.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) ASSERT_TRUE(eng->Frame()) << eng->error();
  }
  // The added half rounds to the nearest frame: 2.05 s gives 123 even if the float product lands
  // just under it.
  void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }

  // The last drawn frame; kept as NAME-LANGUAGE.png when asked to.
  std::optional<engine::RgbImage> Shot(const std::string& name) {
    auto image = eng->platform().CaptureScreen();
    EXPECT_TRUE(image);
    if (!image) return std::nullopt;
    if (const char* dir = std::getenv("TOLVARIN_SHOT_DIR")) {
      auto png = eng->platform().EncodePng(*image);
      if (png) {
        std::ofstream(fs::path(dir) / (name + "-" + GetParam() + ".png"), std::ios::binary)
            .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
      }
    }
    return image;
  }
  // Pixels within `radius` world units of `at` that pass `test` (r, g, b).
  int Count(const engine::RgbImage& image, Vec2 at, float radius, const std::function<bool(int, int, int)>& test) {
    // The area is a square of side 2 * radius, clipped to the picture. World y points up and rows
    // run down, so the larger world y gives the first row. The view is the scene's current one,
    // even for an older picture.
    const engine::View view = eng->scene()->view();
    const Vec2 lo = view.WorldToScreen({at.x - radius, at.y + radius});
    const Vec2 hi = view.WorldToScreen({at.x + radius, at.y - radius});
    int n = 0;
    for (int y = std::max(0, static_cast<int>(lo.y)); y < std::min(image.height, static_cast<int>(hi.y)); ++y) {
      for (int x = std::max(0, static_cast<int>(lo.x)); x < std::min(image.width, static_cast<int>(hi.x)); ++x) {
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 3;
        n += test(image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]) ? 1 : 0;
      }
    }
    return n;
  }
  void Tap(Vec2 world) {
    const Vec2 px = eng->scene()->view().WorldToScreen(world);
    // Press and release fall in separate frames, so the game meets each on its own.
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event e{};
      e.type = type;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = static_cast<int>(px.x);
      e.button.y = static_cast<int>(px.y);
      SDL_PushEvent(&e);
      Frames(1);
    }
  }
  void TapObject(const char* name) { Tap(eng->scene()->Find(name)->WorldPosition().xy()); }
  GameObject* Launch(const char* tag, Vec2 at, float scale, Vec2 velocity) {
    GameObject* o = game::ObjectPooler::SharedInstance->GetPooledObject(tag);
    EXPECT_NE(o, nullptr);
    // Place, size and speed are set before SetActive, so the object's first active frame already
    // has them.
    o->SetWorldPosition({at.x, at.y, 0.0f});
    o->transform().scale = {scale, scale, 1.0f};
    o->body->velocity = velocity;
    o->SetActive(true);
    return o;
  }

  engine::ClassRegistry registry;
  std::unique_ptr<engine::SdlBackend> backend;
  std::unique_ptr<engine::Engine> eng;
  fs::path dataDir;
};

// The floors on green and blue keep plain red or orange out: (250, 120, 40) fails, (250, 200, 120)
// passes, and so does white.
bool Hot(int r, int g, int b) { return r > 220 && g > 170 && b > 90; }
bool Bright(int r, int g, int b) { return r + g + b > 360; }

TEST_P(ImpactRender, ExplosionsFlashAndSparkToTheAliensSizeAndTheShieldRipplesWhereStruck) {
  ASSERT_TRUE(eng->LoadSceneNow("testmode")) << eng->error();
  Frames(2);
  const Vec2 small{-1.3f, 3.0f};
  const Vec2 big{1.3f, 3.0f};
  Launch("alien", small, 1.0f, {});
  Launch("alien", big, 3.0f, {});
  // Heads for the shield at 8 / 60 = 0.13 units a frame, so it is still short of it in the first
  // shot and has struck by the second, five frames after launch.
  Launch("alien", {-2.2f, -0.4f}, 1.5f, {8.0f, 0.0f});
  Frames(1);
  auto before = Shot("impact-before");
  ASSERT_TRUE(before);
  // The lasers stand still on top of the aliens, so they hit without any flight time to allow for.
  Launch("laser", small, 1.0f, {});
  Launch("laser", big, 1.0f, {});
  Frames(4);
  auto after = Shot("impact-bursts");
  ASSERT_TRUE(after);
  const int smallBefore = Count(*before, small, 1.0f, Hot);
  const int smallAfter = Count(*after, small, 1.0f, Hot);
  // The wider square makes room for the larger burst. Three times the scale would mean about nine
  // times the area; asking for three leaves room for fading and clipping.
  const int bigAfter = Count(*after, big, 2.2f, Hot);
  EXPECT_GT(smallAfter, smallBefore + 300) << "no visible burst";
  EXPECT_GT(bigAfter, 3 * smallAfter) << "the big alien's burst is not bigger";
  // The shield hit: a bright ripple where it struck, cyan-white, on top of the flicker.
  ASSERT_FALSE(eng->scene()->FindActiveWithTag("FX").empty());
  const Vec2 hit = eng->scene()->FindActiveWithTag("FX")[0]->WorldPosition().xy();
  EXPECT_LT(hit.x, -1.4f);
  auto cyan = [](int r, int g, int b) { return g > 200 && b > 200 && r > 120; };
  EXPECT_GT(Count(*after, hit, 0.6f, cyan), Count(*before, hit, 0.6f, cyan) + 150) << "no ripple";
  // And both fade: a second later the spots are as before.
  Seconds(1.0f);
  auto later = Shot("impact-later");
  EXPECT_LT(Count(*later, big, 2.2f, Hot), bigAfter / 10);
}

TEST_P(ImpactRender, TheBrainAndTheShieldGoInABurstOverSeveralFrames) {
  ASSERT_TRUE(eng->LoadSceneNow("testmode")) << eng->error();
  Frames(2);
  TapObject("gameButton");
  ASSERT_EQ(TestManager::state, 1);
  TestManager::count = 0.05f;  // no need to draw the whole countdown
  // The cap turns a stuck countdown into a failed assertion instead of an endless loop.
  for (int i = 0; i < 400 && TestManager::state == 1; ++i) Frames(1);
  ASSERT_EQ(TestManager::state, 2);
  TestManager::senergy = 0;
  Frames(1);
  ASSERT_EQ(TestManager::state, 0);
  // Taken right after the frame that ended the run, when a plain switch-off would already show an
  // empty centre.
  auto first = Shot("vanish-first");
  Frames(8);
  auto mid = Shot("vanish-burst");
  Seconds(1.0f);
  auto gone = Shot("vanish-gone");
  ASSERT_TRUE(first && mid && gone);
  const Vec2 centre{0.0f, 0.0f};
  const int atEnd = Count(*gone, centre, 1.8f, Bright);
  EXPECT_GT(Count(*first, centre, 1.8f, Bright), atEnd + 2000) << "gone in a single frame";
  EXPECT_GT(Count(*mid, centre, 1.8f, Bright), atEnd + 500) << "no burst a few frames on";
}

TEST_P(ImpactRender, TheMenuIsNotAStillPicture) {
  ASSERT_TRUE(eng->LoadSceneNow("testmode")) << eng->error();
  Frames(2);
  auto a = Shot("menu-idle-a");
  Seconds(1.6f);
  auto b = Shot("menu-idle-b");
  ASSERT_TRUE(a && b);
  size_t changed = 0;
  for (size_t i = 0; i < a->pixels.size(); i += 3) {
    const int d = std::abs(a->pixels[i] - b->pixels[i]) + std::abs(a->pixels[i + 1] - b->pixels[i + 1]) +
                  std::abs(a->pixels[i + 2] - b->pixels[i + 2]);
    changed += d > 24 ? 1 : 0;
  }
  // Half a percent of the pixels: 2592 of the 518400 in a 540 by 960 picture.
  EXPECT_GT(changed, a->pixels.size() / 3 / 200) << "the menu stands still";
}

TEST_P(ImpactRender, TheWalkthroughShowsTheTurretShootingTheAlienDown) {
  ASSERT_TRUE(eng->LoadSceneNow("start")) << eng->error();
  // The moments are tied to the scene's own timing: at 2.05 s the bolt is in flight, at 2.25 s the
  // burst is up.
  Seconds(2.05f);
  Shot("walk-incoming");
  GameObject* alien = eng->scene()->Find("alienR");
  GameObject* bolt = eng->scene()->Find("boltR");
  ASSERT_TRUE(alien->activeInHierarchy());
  EXPECT_TRUE(bolt->activeInHierarchy());
  Seconds(0.2f);
  auto burst = Shot("walk-burst");
  ASSERT_TRUE(eng->scene()->Find("burstR")->activeInHierarchy());
  ASSERT_TRUE(burst);
  EXPECT_GT(Count(*burst, eng->scene()->Find("burstR")->WorldPosition().xy(), 0.7f, Hot), 300);
  Seconds(1.0f);
  Shot("walk-left-incoming");
  Seconds(3.0f);
  Shot("walk-late");
}

TEST_P(ImpactRender, ALaterWalkthroughOffersABigSkipButton) {
  // Stored before the load so the scene finds it from its start.
  game::Store(eng->preferences(), game::SavedKeys::tmClear, 1);
  ASSERT_TRUE(eng->LoadSceneNow("start")) << eng->error();
  Seconds(1.0f);
  auto shot = Shot("walk-skip");
  ASSERT_TRUE(shot);
  GameObject* skip = eng->scene()->Find("skipB");
  ASSERT_TRUE(skip->activeInHierarchy());
  EXPECT_GT(Count(*shot, skip->WorldPosition().xy(), 0.45f, Bright), 0);
}

INSTANTIATE_TEST_SUITE_P(Languages, ImpactRender, ::testing::Values("en", "ko"),
                         [](const auto& p) { return std::string(p.param); });

}  // namespace
#endif
