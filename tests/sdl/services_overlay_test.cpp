// The local client's screens and the share sheet's notice, drawn over a running game by
// the real backend, and the input they take from it.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/class_registry.h"
#include "engine/engine.h"
#include "tests/sdl/sdl_test_support.h"

namespace {

using engine::LocalGameServices;
using engine::RgbImage;
using engine::ServicesOverlay;
using engine::TouchPhase;
using Screen = LocalGameServices::Screen;
namespace fs = std::filesystem;

// Each test calls Open to build a backend and engine on a still scene and keeps the first frame,
// so that whatever the overlay draws shows up as pixels differing from it. Input goes in as SDL
// events, which take effect in the next Frame; the tests then look at the overlay's state and at
// the touches and keys the engine's input reports. LogCapture collects what the backend logs
// meanwhile. The last two tests need no window and check only how scores and dates are written.
const std::vector<std::string> kAchievements = {
    "tolvarin.achievement.first_run", "tolvarin.achievement.survive50", "tolvarin.achievement.survive100",
    "tolvarin.achievement.survive200", "tolvarin.achievement.survive400"};

void PushFinger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = id;
  // SDL gives finger positions as fractions of the window, 0 to 1, while the mouse events below
  // carry whole window coordinates.
  e.tfinger.x = x;
  e.tfinger.y = y;
  SDL_PushEvent(&e);
}

void PushMouseButton(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
  SDL_PushEvent(&e);
}

void PushKey(Uint32 type, SDL_Keycode key) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = key;
  SDL_PushEvent(&e);
}

// Log lines from the backend (SDL_Log), for the length of a test.
class LogCapture {
 public:
  LogCapture() {
    SDL_LogGetOutputFunction(&oldFn_, &oldData_);
    // SDL takes a plain function pointer, so the lambda captures nothing and gets the object
    // through the user data. The capture must therefore stay at one address while it is installed.
    SDL_LogSetOutputFunction(
        [](void* self, int, SDL_LogPriority, const char* message) {
          static_cast<LogCapture*>(self)->lines.emplace_back(message);
        },
        this);
  }
  // Puts back the output function found at construction, so SDL never calls into a destroyed
  // capture.
  ~LogCapture() { SDL_LogSetOutputFunction(oldFn_, oldData_); }
  std::vector<std::string> lines;

 private:
  SDL_LogOutputFunction oldFn_ = nullptr;
  void* oldData_ = nullptr;
};

// The share of pixels that differ between two frames of one size.
double Changed(const RgbImage& a, const RgbImage& b, int top = 0, int bottom = -1) {
  EXPECT_EQ(a.width, b.width);
  EXPECT_EQ(a.height, b.height);
  // Rows run from top up to but not including bottom; a negative bottom means the full height.
  if (bottom < 0) bottom = a.height;
  size_t differ = 0, total = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = 0; x < a.width; ++x) {
      // Pixels are three bytes each, row after row: in an image 10 wide, pixel (2, 1) starts at
      // byte (1 * 10 + 2) * 3 = 36.
      size_t i = (static_cast<size_t>(y) * static_cast<size_t>(a.width) + static_cast<size_t>(x)) * 3;
      ++total;
      if (a.pixels[i] != b.pixels[i] || a.pixels[i + 1] != b.pixels[i + 1] || a.pixels[i + 2] != b.pixels[i + 2]) {
        ++differ;
      }
    }
  }
  // A band without pixels counts as unchanged instead of dividing by zero.
  return total == 0 ? 0.0 : static_cast<double>(differ) / static_cast<double>(total);
}

class ServicesOverlayTest : public ::testing::Test {
 protected:
  // Called by the tests rather than from SetUp, so that each picks its language and asset roots
  // and can open more than once.
  void Open(const std::string& name, const std::string& language = "en",
            std::vector<std::string> assetRoots = {std::string(TOLVARIN_SOURCE_DIR) + "/assets"}) {
    dir_ = sdltest::TempDir("overlay-" + name);
    engine::SdlBackendOptions o;
    o.font = TOLVARIN_TEST_FONT;
    o.dataDir = dir_ + "/data";
    o.fixedFrameTime = 1.0f / 60.0f;
    o.pauseWhenInactive = false;
    o.sound = false;
    o.language = language;
    o.assetRoots = std::move(assetRoots);
    o.achievementIds = kAchievements;
    o.leaderboardIds = {"tolvarin.leaderboard.besttime"};
    o.picturesDir = dir_ + "/Pictures";
    std::string error;
    backend_ = engine::SdlBackend::Create(o, &error);
    ASSERT_TRUE(backend_) << error;
    engine_ = std::make_unique<engine::Engine>(*backend_, registry_, engine::EngineConfig{{sdltest::Fixtures()}, 1});
    ASSERT_TRUE(engine_->LoadSceneNow("still")) << engine_->error();
    // Has to come before the first Frame, which reads the presented picture back.
    backend_->KeepPresentedFrame(true);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    game_ = Frame();
  }
  RgbImage Frame() {
    EXPECT_TRUE(engine_->Frame()) << engine_->error();
    // With no frame kept this gives an empty image, which then fails the size checks in Changed
    // against a real one.
    return backend_->presentedFrame().value_or(RgbImage{});
  }
  // Keeps a frame as a PNG in $TOLVARIN_SHOT_DIR, when set, for a person to look at.
  void Keep(const RgbImage& image, const std::string& name) {
    auto png = backend_->platform().EncodePng(image);
    ASSERT_TRUE(png);
    // The variable is looked up only after encoding, so the PNG encoder is checked on every run
    // and just the writing is optional.
    const char* shots = std::getenv("TOLVARIN_SHOT_DIR");
    if (shots == nullptr) return;
    std::ofstream(std::string(shots) + "/" + name + ".png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
  }
  void Show(Screen s) {
    if (s == Screen::Achievements) {
      engine_->gameServices().ShowAchievements();
    } else {
      engine_->gameServices().ShowLeaderboard();
    }
  }
  const engine::Input& input() { return engine_->input(); }

  std::string dir_;
  engine::ClassRegistry registry_;
  std::unique_ptr<engine::SdlBackend> backend_;
  std::unique_ptr<engine::Engine> engine_;
  RgbImage game_;  // the still scene without anything over it
};

TEST_F(ServicesOverlayTest, EitherScreenIsDrawnOverTheGameUntilEscape) {
  Open("screens");
  // The scene is still, so any change below is the overlay's.
  ASSERT_EQ(Changed(Frame(), game_), 0.0);
  // Scores are in microseconds: 52'500'000 is 52.5 s.
  engine_->gameServices().ReportScore(52'500'000, "tolvarin.leaderboard.besttime", {});
  engine_->gameServices().ReportProgress(kAchievements[0], 100.0, {});
  engine_->gameServices().ReportProgress(kAchievements[1], 40.0, {});
  std::map<Screen, RgbImage> drawn;
  for (Screen s : {Screen::Achievements, Screen::Leaderboard}) {
    SCOPED_TRACE(s == Screen::Achievements ? "achievements" : "leaderboard");
    Show(s);
    EXPECT_EQ(backend_->overlay().screen(), s);
    drawn[s] = Frame();
    EXPECT_GT(Changed(drawn[s], game_), 0.5);  // dimmed all over, a panel on top
    Keep(drawn[s], s == Screen::Achievements ? "achievements" : "leaderboard");
    EXPECT_TRUE(backend_->overlay().open()) << "stays open with nothing pressed";
    // A second frame without input shows that the screen is drawn again each frame, not just once
    // on opening.
    EXPECT_GT(Changed(Frame(), game_), 0.5);
    // Both key events are queued before one frame, and that same frame must already show the bare
    // game.
    PushKey(SDL_KEYDOWN, SDLK_ESCAPE);
    PushKey(SDL_KEYUP, SDLK_ESCAPE);
    EXPECT_EQ(Changed(Frame(), game_), 0.0);
    EXPECT_FALSE(backend_->overlay().open());
  }
  // Guards against both calls drawing the same screen: at least a twentieth of the pixels in rows
  // 180 to 799 must differ between the two.
  EXPECT_GT(Changed(drawn[Screen::Achievements], drawn[Screen::Leaderboard], 180, 800), 0.05);
}

TEST_F(ServicesOverlayTest, ThePressThatClosesItNeverReachesTheGame) {
  Open("close");
  struct Case {
    const char* name;
    std::function<void()> press;
    std::function<void()> release;  // pushed a frame later
  };
  const Case cases[] = {
      {"tap", [] { PushFinger(SDL_FINGERDOWN, 5, 0.5f, 0.5f); PushFinger(SDL_FINGERUP, 5, 0.5f, 0.5f); }, [] {}},
      {"long press", [] { PushFinger(SDL_FINGERDOWN, 6, 0.2f, 0.9f); },
       [] { PushFinger(SDL_FINGERMOTION, 6, 0.3f, 0.8f); PushFinger(SDL_FINGERUP, 6, 0.3f, 0.8f); }},
      {"click", [] { PushMouseButton(SDL_MOUSEBUTTONDOWN, 100, 100); }, [] { PushMouseButton(SDL_MOUSEBUTTONUP, 100, 100); }},
      {"Escape", [] { PushKey(SDL_KEYDOWN, SDLK_ESCAPE); }, [] { PushKey(SDL_KEYUP, SDLK_ESCAPE); }},
      {"back key", [] { PushKey(SDL_KEYDOWN, SDLK_AC_BACK); }, [] { PushKey(SDL_KEYUP, SDLK_AC_BACK); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The case before closed the screen, so each one opens it again.
    Show(Screen::Achievements);
    Frame();
    c.press();
    Frame();
    EXPECT_FALSE(backend_->overlay().open());
    // The overlay is already closed here, yet the press that closed it must not show up as a touch
    // or as Back in the same frame.
    EXPECT_TRUE(input().touches().empty());
    EXPECT_FALSE(input().KeyDown(engine::Key::Back));
    // The rest of the gesture comes while nothing is open. It must still be held back, since the
    // game never saw it begin.
    c.release();
    Frame();
    EXPECT_TRUE(input().touches().empty());
    EXPECT_FALSE(input().KeyDown(engine::Key::Back));
  }
  // Closed, the same touch and key reach the game again.
  PushFinger(SDL_FINGERDOWN, 9, 0.5f, 0.5f);
  PushKey(SDL_KEYDOWN, SDLK_ESCAPE);
  Frame();
  // Without this check the empty results above would prove little, as input that never worked
  // would pass them too. Finger 9 was not used by any case, so it starts as a new touch.
  ASSERT_EQ(input().touches().size(), 1u);
  EXPECT_EQ(input().touches()[0].phase, TouchPhase::Began);
  EXPECT_TRUE(input().KeyDown(engine::Key::Back));
}

TEST_F(ServicesOverlayTest, WhileOpenTheGameGetsNoInputAndFingersAlreadyDownAreLifted) {
  Open("swallow");
  PushFinger(SDL_FINGERDOWN, 3, 0.3f, 0.3f);
  Frame();
  // The game has to own the finger before the screen opens, or there would be nothing to lift.
  ASSERT_EQ(input().touches().size(), 1u);
  Show(Screen::Leaderboard);
  Frame();
  // The finger that was down ends for the game, once.
  ASSERT_EQ(input().touches().size(), 1u);
  // The game gets an end although the finger is still on the glass; otherwise it would go on
  // treating it as held.
  EXPECT_EQ(input().touches()[0].phase, TouchPhase::Ended);
  // For the game finger 3 has ended, so its real motion and release must not bring it back or end
  // it a second time.
  PushFinger(SDL_FINGERMOTION, 3, 0.4f, 0.4f);
  PushFinger(SDL_FINGERUP, 3, 0.4f, 0.4f);
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 20;
  motion.motion.y = 30;
  SDL_PushEvent(&motion);
  PushKey(SDL_KEYDOWN, SDLK_SPACE);  // a second turret finger when the game has the keys
  Frame();
  EXPECT_TRUE(input().touches().empty());
  EXPECT_TRUE(backend_->overlay().open()) << "only a press closes it";
  PushKey(SDL_KEYUP, SDLK_SPACE);
  Frame();
  EXPECT_TRUE(input().touches().empty());
}

TEST_F(ServicesOverlayTest, ASharedPictureIsKeptAndAToastSaysWhereForTwoAndAHalfSeconds) {
  for (const char* language : {"en", "ko"}) {
    SCOPED_TRACE(language);
    Open(std::string("toast-") + language, language);
    std::string source = dir_ + "/capture.png";
    // The source is no real PNG: the copies are compared byte for byte, so sharing has to copy the
    // file as it is.
    std::ofstream(source, std::ios::binary) << "png bytes";
    // Installed after Open, so startup messages do not count towards the two lines expected, one
    // for each share.
    LogCapture log;
    engine_->shareSheet().Share(source, "Tolvarin", "https://example.invalid/app");
    // Sharing the same file again must add a second picture, not overwrite the first.
    engine_->shareSheet().Share(source, "Tolvarin", "https://example.invalid/app");
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_NE(log.lines[0].find("https://example.invalid/app"), std::string::npos);
    std::vector<fs::path> copies;
    for (const auto& entry : fs::directory_iterator(dir_ + "/Pictures")) copies.push_back(entry.path());
    ASSERT_EQ(copies.size(), 2u);
    for (const fs::path& p : copies) EXPECT_EQ(sdltest::ReadText(p.string()), "png bytes");

    ASSERT_TRUE(backend_->overlay().toastVisible());
    const std::string& said = backend_->overlay().toastText();
    EXPECT_NE(said.find(std::string(language) == "ko" ? "에 저장했습니다" : "Saved to "), std::string::npos) << said;
    RgbImage shown = Frame();
    Keep(shown, "toast");
    EXPECT_GT(Changed(shown, game_, 760, 960), 0.05);
    // Rows 700 to 759 are left out of both checks, so the toast's upper edge may fall anywhere
    // among them.
    EXPECT_EQ(Changed(shown, game_, 0, 700), 0.0) << "only the bottom carries the toast";

    // It takes no input: the game's touches go on.
    PushFinger(SDL_FINGERDOWN, 1, 0.5f, 0.5f);
    Frame();
    EXPECT_EQ(input().touches().size(), 1u);
    // 2.5 s at the fixed 1/60 s step is 150 frames; two were run above.
    for (int i = 0; i < 140; ++i) Frame();
    // 2 + 140 = 142 frames have run, about 2.37 s, so the toast must still be up.
    EXPECT_TRUE(backend_->overlay().toastVisible());
    for (int i = 0; i < 10; ++i) Frame();
    // Ten more make 152 frames, about 2.53 s, just past the limit.
    EXPECT_FALSE(backend_->overlay().toastVisible());
    EXPECT_EQ(Changed(Frame(), game_), 0.0);
  }
}

TEST_F(ServicesOverlayTest, KoreanScreensAreDrawnInKorean) {
  Open("korean", "ko");
  engine_->gameServices().ReportScore(123'456'000, "tolvarin.leaderboard.besttime", {});
  engine_->gameServices().ReportProgress(kAchievements[0], 100.0, {});
  Show(Screen::Achievements);
  RgbImage ko = Frame();
  Keep(ko, "achievements-ko");
  // The achievements are still open here: one screen replaces the other with no press between.
  Show(Screen::Leaderboard);
  Keep(Frame(), "leaderboard-ko");

  Open("korean-en", "en");
  // The same progress as in the Korean run, so that only the language can make the two pictures
  // differ.
  engine_->gameServices().ReportProgress(kAchievements[0], 100.0, {});
  Show(Screen::Achievements);
  RgbImage en = Frame();
  // Same layout, other words: the text rows differ, the dimmed margins do not.
  EXPECT_GT(Changed(ko, en, 90, 820), 0.01);
  EXPECT_EQ(Changed(ko, en, 0, 60), 0.0);
}

TEST_F(ServicesOverlayTest, WithoutNamesTheScreensShowTheIdsAndABrokenFileIsNamedOnce) {
  std::string roots = sdltest::TempDir("overlay-names-root");
  fs::create_directories(roots + "/services");
  std::string file = roots + "/services/achievements.json";
  // The entry has an id but no title, which is enough for the whole file to be refused.
  std::ofstream(file) << R"({"achievements": [{"id": "a"}]})";
  // Has to be in place before Open, because the complaint about the file is logged while the
  // backend starts.
  LogCapture log;
  // The order of the roots matters: the broken file is found first, and the good catalog behind it
  // must not be used in its place.
  Open("names-broken", "en", {roots, std::string(TOLVARIN_SOURCE_DIR) + "/assets"});
  std::vector<std::string> mentions;
  for (const std::string& line : log.lines) {
    if (line.find(file) != std::string::npos) mentions.push_back(line);
  }
  ASSERT_EQ(mentions.size(), 1u);
  EXPECT_NE(mentions[0].find("has no \"title\""), std::string::npos) << mentions[0];
  // The first file found is the one used, even broken: no silent mix of two catalogs.
  EXPECT_TRUE(backend_->servicesCatalog().achievements().empty());
  engine_->gameServices().ReportProgress("an.unknown.id", 100.0, {});
  // The configured ids come first in their own order, and an id known only from a progress report
  // is added after them.
  std::vector<std::string> rows = kAchievements;
  rows.push_back("an.unknown.id");
  EXPECT_EQ(backend_->overlay().AchievementRows(), rows);
  Show(Screen::Achievements);
  RgbImage ids = Frame();
  Keep(ids, "achievements-ids");

  Open("names-good");
  engine_->gameServices().ReportProgress("an.unknown.id", 100.0, {});
  ASSERT_EQ(backend_->servicesCatalog().achievements().size(), 5u);
  Show(Screen::Achievements);
  // The reported progress is the same as before, so the change in these rows comes from the
  // catalog's names.
  EXPECT_GT(Changed(Frame(), ids, 200, 800), 0.01) << "names drawn where the ids were";
}

TEST(ServicesOverlay, ScoresReadAsSecondsWithAtMostThreeDecimals) {
  // Microseconds are rounded to three decimals, then trailing zeros and a bare point are dropped.
  // So 1'234'567 gives 1.235, 999'999 rounds up to 1.000 and reads "1", and 400 is 0.0004, which
  // reads "0".
  const std::tuple<int64_t, const char*, const char*> cases[] = {
      {52'500'000, "en", "52.5 s"},   {52'500'000, "ko", "52.5초"},  {0, "en", "0 s"},
      {60'000'000, "en", "60 s"},     {1'234'567, "en", "1.235 s"},   {999'999, "en", "1 s"},
      {1'000, "en", "0.001 s"},       {400, "en", "0 s"},            {400'123'000'000, "en", "400123 s"},
      {-2'500'000, "en", "-2.5 s"},
  };
  for (const auto& [score, language, text] : cases) {
    EXPECT_EQ(ServicesOverlay::FormatSeconds(score, language), text) << score;
  }
}

TEST(ServicesOverlay, DatesAreLocalDaysInTheScreensLanguage) {
  const char* old = std::getenv("TZ");
  // Copied because setenv may invalidate the pointer getenv returned; afterwards old only tells
  // whether TZ was set.
  std::string kept = old ? old : "";
  // The zone is fixed because the day depends on it: the time used below is 40 minutes before
  // midnight UTC, so a zone one hour east would already show the next day.
  setenv("TZ", "UTC", 1);
  tzset();
  EXPECT_EQ(ServicesOverlay::FormatDate(1798500000, "en"), "2026-12-28");
  EXPECT_EQ(ServicesOverlay::FormatDate(1798500000, "ko"), "2026년 12월 28일");
  // A TZ that was not set is removed again rather than left empty, and tzset makes the C library
  // take up the restored zone for later tests.
  if (old) setenv("TZ", kept.c_str(), 1); else unsetenv("TZ");
  tzset();
}

}  // namespace
