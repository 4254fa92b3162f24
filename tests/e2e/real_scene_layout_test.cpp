// Nothing covers a text: every state of the real game scene, in both languages and in
// windows of the field's shape, wider and taller (phones' whole screens, with and without
// a safe area), drawn by the real renderer. For each text drawn,
// nothing drawn after it may touch its box, unless an opaque picture hides it whole or
// it lies under the exit prompt's shade (which must then be opaque). Set
// TOLVARIN_SHOT_DIR to keep a picture of each state.
#ifdef TOLVARIN_HAVE_SDL
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>

#include "engine/engine.h"
#include "engine/headless/headless_game.h"
#include "engine/sdl/sdl_backend.h"
#include "game/game_register.h"
#include "main/shared_state.h"
#include "main/test_manager.h"
#include "results/game_services_ids.h"
#include "results/number_text.h"

namespace {

namespace fs = std::filesystem;
using game::TestManager;
using Item = engine::SceneRenderer::DrawnItem;

struct Layout {
  int width;
  int height;
  const char* language;
  engine::SafeArea safe{};  // a phone's status bar and gesture bar, in pixels
};

std::string SizeName(const Layout& l) {
  std::string name = std::to_string(l.width) + "x" + std::to_string(l.height);
  if (l.safe.top > 0 || l.safe.bottom > 0) name += "-safe" + std::to_string(l.safe.top) + "-" + std::to_string(l.safe.bottom);
  return name;
}

// Names the case in test listings instead of its bytes.
void PrintTo(const Layout& l, std::ostream* os) { *os << l.language << " " << SizeName(l); }

std::string Describe(const Item& item) {
  std::string what = item.object->name();
  if (item.kind == Item::Kind::Text) what += " \"" + item.object->text->text + "\"";
  return what;
}

bool Opaque(float alpha) { return alpha >= 0.9f; }

// Under a cover, a text that changes no channel by more than this cannot be read.
constexpr int kReadable = 24;

// The part two boxes share, with a pixel's grace for boxes that only touch.
bool Overlap(const SDL_FRect& a, const SDL_FRect& b) {
  float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
  float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
  return w > 1.0f && h > 1.0f;
}

bool Contains(const SDL_FRect& outer, const SDL_FRect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

// Layers made to lie over the whole game.
bool IsShade(const Item& item) { return item.object->name() == "promptShade"; }

// Things in flight may pass under a text; the text stays on top and readable. The parts
// of a pooled effect (a burst's flash and ring) fly with it.
bool InFlight(const Item& item) {
  if (item.kind == Item::Kind::Particles) return true;
  for (const engine::GameObject* o = item.object; o != nullptr; o = o->parent()) {
    const std::string& tag = o->tag();
    if (tag == "alien" || tag == "laser" || tag == "pfx" || tag == "FX") return true;
  }
  return false;
}

bool IsBackdrop(const Item& item) {
  return item.kind == Item::Kind::Sprite && item.object->sprite && item.object->sprite->order <= -100;
}

struct Coverage {
  std::string faults;                          // texts something runs into; "" when none
  std::vector<const engine::GameObject*> hidden;  // texts meant to be hidden by what lies over them
};

// Every text that can be seen: nothing drawn over it touches it, and nothing under it
// cuts across it (a text lies wholly on its button or panel, or clear of it). A text
// wholly under an opaque picture, or under the shade, counts as hidden; the caller
// checks that it really cannot be seen.
Coverage CheckTexts(const std::vector<Item>& items) {
  Coverage c;
  std::ostringstream out;
  for (size_t i = 0; i < items.size(); ++i) {
    const Item& text = items[i];
    if (text.kind != Item::Kind::Text || text.alpha < 0.05f) continue;
    bool hidden = false;
    for (size_t j = i + 1; j < items.size() && !hidden; ++j) {
      const Item& above = items[j];
      hidden = (IsShade(above) && Overlap(above.box, text.box)) ||
               (above.kind == Item::Kind::Sprite && Opaque(above.alpha) && Contains(above.box, text.box));
    }
    if (hidden) {
      c.hidden.push_back(text.object);
      continue;
    }
    for (size_t j = i + 1; j < items.size(); ++j) {
      const Item& above = items[j];
      if (above.alpha < 0.05f || !Overlap(above.box, text.box)) continue;
      out << Describe(text) << " is covered by " << Describe(above) << "; ";
    }
    // Under the text, down to the first opaque picture that holds it whole (its button,
    // its panel, the shade): what lies below that is out of sight.
    size_t floor = 0;
    for (size_t k = i; k-- > 0;) {
      const Item& under = items[k];
      if (under.kind == Item::Kind::Sprite && Opaque(under.alpha) && Contains(under.box, text.box)) {
        floor = k + 1;
        break;
      }
    }
    for (size_t j = floor; j < i; ++j) {
      const Item& below = items[j];
      if (below.kind != Item::Kind::Sprite || below.alpha < 0.05f || InFlight(below) || IsBackdrop(below)) continue;
      if (Overlap(below.box, text.box) && !Contains(below.box, text.box)) {
        out << Describe(text) << " runs into " << Describe(below) << " under it; ";
      }
    }
  }
  c.faults = out.str();
  return c;
}

// The largest difference of one colour channel between two pictures inside a box.
int LargestDifference(const engine::RgbImage& a, const engine::RgbImage& b, const SDL_FRect& box) {
  int x0 = std::max(0, static_cast<int>(box.x)), y0 = std::max(0, static_cast<int>(box.y));
  int x1 = std::min(a.width, static_cast<int>(box.x + box.w)), y1 = std::min(a.height, static_cast<int>(box.y + box.h));
  int most = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      size_t at = (static_cast<size_t>(y) * static_cast<size_t>(a.width) + static_cast<size_t>(x)) * 3;
      for (size_t k = 0; k < 3; ++k) most = std::max(most, std::abs(int{a.pixels[at + k]} - int{b.pixels[at + k]}));
    }
  }
  return most;
}

class RealSceneLayout : public ::testing::TestWithParam<Layout> {
 protected:
  void SetUp() override {
    const Layout& l = GetParam();
    game::ResetSharedState();
    game::RegisterGameClasses(registry);
    dir = fs::temp_directory_path() /
          ("tolvarin-layout-" + std::to_string(::getpid()) + "-" + SizeName(l) + "-" + l.language);
    fs::remove_all(dir);
    engine::SdlBackendOptions o;
    o.windowWidth = l.width;
    o.windowHeight = l.height;
    o.font = TOLVARIN_TEST_FONT;
    o.boldFont = TOLVARIN_TEST_BOLD_FONT;
    o.dataDir = (dir / "data").string();
    o.picturesDir = (dir / "pictures").string();
    o.fixedFrameTime = 1.0f / 15.0f;  // long frames keep the runs short to draw
    // Pictures made on the frame: each frame draws every picture at the size it asks for,
    // the same on every run.
    o.pictureThreads = 0;
    o.pauseWhenInactive = false;
    o.sound = false;
    o.language = l.language;
    const engine::SafeArea safe = l.safe;
    o.safeArea = [safe](int, int) { return safe; };
    o.assetRoots = engine::HeadlessGame::DefaultAssetRoots();
    for (int n = 1; n <= 5; ++n) o.achievementIds.push_back(game::AchievementId(n));
    o.leaderboardIds = {game::LeaderboardId()};
    o.scoreText = game::LeaderboardScoreText;  // as the program sets them
    o.panelPicture = "pictures/panel.svg";
    std::string error;
    backend = engine::SdlBackend::Create(o, &error);
    ASSERT_TRUE(backend) << error;
    backend->KeepDrawnItems(true);
    backend->KeepPresentedFrame(true);
    engine::EngineConfig config;
    config.assetRoots = engine::HeadlessGame::DefaultAssetRoots();
    config.seed = 11;
    eng = std::make_unique<engine::Engine>(*backend, registry, config);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override {
    eng.reset();
    backend.reset();
    fs::remove_all(dir);
  }

  std::string Name(const std::string& state) const {
    const Layout& l = GetParam();
    return std::string(l.language) + "-" + SizeName(l) + "-" + state;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) ASSERT_TRUE(eng->Frame()) << eng->error();
  }
  void Open() {
    ASSERT_TRUE(eng->LoadSceneNow("testmode")) << eng->error();
    Frames(3);
  }
  engine::GameObject& Get(const std::string& name) {
    engine::GameObject* o = eng->scene()->Find(name);
    EXPECT_NE(o, nullptr) << name;
    return *o;
  }
  void Push(Uint32 type, engine::Vec2 world, int button = SDL_BUTTON_LEFT) {
    // The picture is the whole window: its pixels are the window's.
    engine::Vec2 px = eng->scene()->view().WorldToScreen(world);
    SDL_Event e{};
    e.type = type;
    e.button.button = static_cast<Uint8>(button);
    e.button.x = static_cast<int>(px.x);
    e.button.y = static_cast<int>(px.y);
    SDL_PushEvent(&e);
  }
  void Tap(const std::string& name) {
    engine::Vec2 at = Get(name).WorldPosition().xy();
    Push(SDL_MOUSEBUTTONDOWN, at);
    Frames(1);
    Push(SDL_MOUSEBUTTONUP, at);
    Frames(1);
  }
  void Escape() {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&e);
    Frames(1);
  }
  void RunUntil(const std::function<bool()>& done, int maxFrames, const std::string& what) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return;
      Frames(1);
    }
    FAIL() << "never reached: " << what;
  }
  void RunUntilState(int state, int maxFrames) {
    RunUntil([&] { return TestManager::state == state; }, maxFrames, "state " + std::to_string(state));
  }
  // Ends the run now, as the tenth hit on the shield would.
  void EndRun() {
    TestManager::senergy = 0;
    Frames(1);
  }

  std::vector<std::string> DrawnTexts() const {
    std::vector<std::string> texts;
    for (const Item& i : backend->drawnItems()) {
      if (i.kind == Item::Kind::Text) texts.push_back(i.object->text->text);
    }
    return texts;
  }
  const Item* Drawn(const std::string& name) const {
    for (const Item& i : backend->drawnItems()) {
      if (i.object->name() == name) return &i;
    }
    return nullptr;
  }

  // The state as it stands: no text covered, nothing meant to be hidden can be read;
  // the picture kept when asked for.
  void Check(const std::string& state) {
    SCOPED_TRACE(Name(state));
    const std::vector<Item> items = backend->drawnItems();
    Coverage c = CheckTexts(items);
    EXPECT_EQ(c.faults, "") << Name(state);
    // Drawn again without each hidden text: inside its box the picture barely changes.
    engine::Scene& scene = *eng->scene();
    backend->Draw(scene, scene.view());
    std::optional<engine::RgbImage> with = eng->platform().CaptureScreen();
    ASSERT_TRUE(with);
    for (const engine::GameObject* o : c.hidden) {
      auto& text = const_cast<engine::GameObject&>(*o);
      SDL_FRect box = std::find_if(items.begin(), items.end(), [&](const Item& i) { return i.object == o; })->box;
      float keep = text.text->color.a;
      text.text->color.a = 0.0f;
      backend->Draw(scene, scene.view());
      text.text->color.a = keep;
      std::optional<engine::RgbImage> without = eng->platform().CaptureScreen();
      ASSERT_TRUE(without);
      EXPECT_LE(LargestDifference(*with, *without, box), kReadable)
          << Name(state) << ": " << text.name() << " \"" << o->text->text << "\" can be read through what covers it";
    }
    if (const char* shots = std::getenv("TOLVARIN_SHOT_DIR")) {
      auto png = eng->platform().EncodePng(backend->presentedFrame().value());
      ASSERT_TRUE(png);
      std::ofstream(fs::path(shots) / (Name(state) + ".png"), std::ios::binary)
          .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
    }
  }

  engine::ClassRegistry registry;
  std::unique_ptr<engine::SdlBackend> backend;
  std::unique_ptr<engine::Engine> eng;
  fs::path dir;
};

TEST_P(RealSceneLayout, GameModeFromTheFirstMenuToBothResultPanels) {
  // A long best on the first visit: it must stay clear of the title.
  backend->preferences().SetFloat("tops2", 24.76646f);
  Open();
  Check("menu-first");

  Escape();
  ASSERT_TRUE(Get("AppOver").activeSelf());
  Check("exit-prompt");
  Tap("cancelButton");
  ASSERT_FALSE(Get("AppOver").activeSelf());

  Tap("gameButton");
  ASSERT_EQ(TestManager::state, 1);
  Frames(10);
  Check("countdown");
  RunUntilState(2, 200);
  // Both turrets firing at what comes.
  Push(SDL_MOUSEBUTTONDOWN, {-2.0f, 1.0f});
  Frames(75);
  ASSERT_FALSE(eng->scene()->FindActiveWithTag("alien").empty());
  Check("play");
  Push(SDL_MOUSEBUTTONUP, {-2.0f, 1.0f});

  // Past 30 s and past the best: a new record that also earns a speed bonus.
  TestManager::ti = 31.0f;
  EndRun();
  Frames(8);
  ASSERT_TRUE(Get("shockwave").activeSelf());
  Check("shockwave");
  RunUntil([&] { return Get("recordB").activeInHierarchy(); }, 400, "the record buttons");
  Frames(30);
  ASSERT_TRUE(Get("HscorePanel").activeSelf());
  ASSERT_TRUE(Get("brpowerText1").activeSelf());
  Check("new-record");
  const std::string record = Get("TextRecordS").text->text;

  // The menu after a run: the hint under the title, and a best far longer than the title.
  backend->preferences().SetFloat("tops2", 1234.567f);
  Open();
  ASSERT_NE(Get("TextTest").text->text, "");
  Check("menu-after-run");
  // The two-line hint sits apart from BRAIN TEST above it and the button row below it,
  // not even touching.
  const Item* hint = Drawn("TextTest");
  const Item* test = Drawn("testButton");
  const Item* row = Drawn("shareButton");
  ASSERT_TRUE(hint && test && row);
  EXPECT_LE(test->box.y + test->box.h, hint->box.y);
  EXPECT_LE(hint->box.y + hint->box.h, row->box.y);

  // The local leaderboard writes the new record as the record label did, on the game's
  // own panel (its cyan rim).
  Tap("leaderboardButton");
  ASSERT_TRUE(backend->overlay().open());
  Frames(2);
  const auto& shown = backend->overlay().drawnTexts();
  EXPECT_NE(std::find(shown.begin(), shown.end(), record), shown.end()) << "no \"" << record << "\" on the leaderboard";
  const engine::RgbImage& board = backend->presentedFrame().value();
  size_t rim = 0;
  for (size_t p = 0; p + 2 < board.pixels.size(); p += 3) {
    rim += board.pixels[p] < 120 && board.pixels[p + 1] > 200 && board.pixels[p + 2] > 200 ? 1 : 0;
  }
  EXPECT_GT(rim, 200u) << "the leaderboard is not on the game's panel";
  Check("leaderboard");
  Tap("gameButton");  // closes the screen, and only that
  ASSERT_FALSE(backend->overlay().open());
  ASSERT_EQ(TestManager::state, 0);
  Tap("achievementButton");  // on the same panel
  ASSERT_TRUE(backend->overlay().open());
  Frames(2);
  Check("achievements");
  Tap("gameButton");
  ASSERT_FALSE(backend->overlay().open());

  Tap("gameButton");
  RunUntilState(2, 200);
  Frames(30);
  EndRun();
  RunUntil([&] { return Get("recordB").activeInHierarchy(); }, 400, "the record buttons");
  Frames(30);
  ASSERT_TRUE(Get("ScorePanel").activeSelf());
  Check("score");

  // The share toast over the result.
  Tap("shareResultButton");
  RunUntil([&] { return backend->overlay().toastVisible(); }, 60, "the share toast");
  Frames(3);
  Check("share-toast");
  const std::optional<SDL_FRect> toast = backend->overlay().toastBox();
  ASSERT_TRUE(toast);
  EXPECT_GE(backend->overlay().toastAlpha(), 0.9f) << "the text under the toast reads through it";
}

TEST_P(RealSceneLayout, BrainTestFromItsStartToTheVerdict) {
  Open();
  Tap("testButton");
  RunUntilState(3, 200);
  Frames(30);
  Check("brain-test-play");
  const std::string notice = GetParam().language == std::string("ko") ? "좌뇌우뇌 테스트 시작" : "Brain Test Starting..";
  auto texts = DrawnTexts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), notice), texts.end());

  EndRun();
  RunUntil([&] { return Get("TextAdsWait").activeInHierarchy(); }, 400, "the wait text");
  Frames(10);
  Check("brain-test-wait");
  texts = DrawnTexts();
  EXPECT_EQ(std::find(texts.begin(), texts.end(), notice), texts.end()) << "the start notice outlives the test";

  RunUntil([&] { return Get("panelTest").activeInHierarchy(); }, 600, "the test result");
  Frames(30 * 4);  // the gauges count up, the verdict shows
  Check("brain-test-result");
  texts = DrawnTexts();
  EXPECT_EQ(std::find(texts.begin(), texts.end(), notice), texts.end()) << "the start notice outlives the test";
}

// The walkthrough in a wide window: scenery beside its field as beside the game's, a
// picture over the whole of each strip, where there were bars of the camera's colour.
TEST_P(RealSceneLayout, TheWalkthroughShowsSceneryBesideItsField) {
  ASSERT_TRUE(eng->LoadSceneNow("start")) << eng->error();
  Frames(45);  // three seconds in: the first caption and the brain
  const engine::View view = eng->scene()->view();
  const float field = view.fieldHalfWidth();
  if (view.halfWidth() <= field + 0.5f) GTEST_SKIP() << "no room beside the field";
  const float stripW = view.WorldToScreen({-field, 0.0f}).x;
  const float w = static_cast<float>(backend->screen().width), h = static_cast<float>(backend->screen().height);
  // Opaque pictures the height of the window, as spans across it.
  std::vector<std::pair<float, float>> spans;
  for (const Item& i : backend->drawnItems()) {
    if (i.kind == Item::Kind::Sprite && !i.image.empty() && i.alpha >= 0.99f && i.box.y <= 0.0f &&
        i.box.y + i.box.h >= h) {
      spans.emplace_back(i.box.x, i.box.x + i.box.w);
    }
  }
  std::sort(spans.begin(), spans.end());
  for (const auto& [from, to] : {std::pair{0.0f, stripW}, std::pair{w - stripW, w}}) {
    float reached = from;
    for (const auto& [a, b] : spans) {
      if (a <= reached) reached = std::max(reached, b);
    }
    const bool covered = reached >= to;
    EXPECT_TRUE(covered) << "the strip from " << from << " to " << to << " is bare from " << reached;
  }
}

// A wide window: the field keeps its portrait frame, scenery beside it.
TEST_P(RealSceneLayout, TheFieldKeepsItsPortraitFrameAndTheSidesShowScenery) {
  Open();
  const engine::View view = eng->scene()->view();
  const float field = view.fieldHalfWidth();
  // Aliens come in just beyond the field's edge, as on a phone.
  EXPECT_FLOAT_EQ(Get("alienPosition").WorldPosition().x, 2.8125f);
  EXPECT_FLOAT_EQ(field, 2.8125f);
  // BEST and SPEED at the field's top corners.
  const Item* best = Drawn("bestCaptionTop");
  const Item* speed = Drawn("TextBrainPower");
  ASSERT_TRUE(best && speed);
  const engine::Vec2 fieldLeft = view.WorldToScreen({-field, 0.0f});
  const engine::Vec2 fieldRight = view.WorldToScreen({field, 0.0f});
  EXPECT_NEAR(best->box.x, fieldLeft.x, 0.1f * (fieldRight.x - fieldLeft.x));
  EXPECT_GE(best->box.x, fieldLeft.x);
  EXPECT_NEAR(speed->box.x + speed->box.w, fieldRight.x, 0.1f * (fieldRight.x - fieldLeft.x));
  EXPECT_LE(speed->box.x + speed->box.w, fieldRight.x);
  if (view.halfWidth() > field + 0.5f) {
    // The strips beside the field are scenery, not flat black.
    const engine::RgbImage& frame = backend->presentedFrame().value();
    for (int side : {0, 1}) {
      std::set<uint32_t> colours;
      long sum = 0;
      int stripW = static_cast<int>(fieldLeft.x);
      for (int y = 0; y < frame.height; y += 7) {
        for (int x = 0; x < stripW; x += 5) {
          int px = side == 0 ? x : frame.width - 1 - x;
          const uint8_t* p = &frame.pixels[(static_cast<size_t>(y) * static_cast<size_t>(frame.width) +
                                            static_cast<size_t>(px)) * 3];
          colours.insert((uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2]);
          sum += p[0] + p[1] + p[2];
        }
      }
      EXPECT_GT(colours.size(), 100u) << (side == 0 ? "left" : "right") << " of the field is flat";
      EXPECT_GT(sum, 0);
    }
    // A touch out in the scenery still steers the turret of its half.
    Tap("gameButton");
    RunUntilState(2, 200);
    for (int side : {-1, 1}) {
      engine::Vec2 at{static_cast<float>(side) * (field + 0.5f * (view.halfWidth() - field)), 0.5f};
      Push(SDL_MOUSEBUTTONDOWN, at);
      Frames(20);
      Push(SDL_MOUSEBUTTONUP, at);
      Frames(1);
      const float turret = Get(side < 0 ? "turretL" : "turretR").transform().rotation;
      EXPECT_NE(turret, 0.0f) << (side < 0 ? "left" : "right") << " turret did not turn";
    }
  }
}

// Whether opaque pictures the whole width of the screen cover every row of it.
std::string BareRows(const std::vector<Item>& items, float w, float h) {
  std::vector<std::pair<float, float>> spans;
  for (const Item& i : items) {
    if (i.kind == Item::Kind::Sprite && !i.image.empty() && i.alpha >= 0.99f && i.box.x <= 0.0f &&
        i.box.x + i.box.w >= w) {
      spans.emplace_back(i.box.y, i.box.y + i.box.h);
    }
  }
  std::sort(spans.begin(), spans.end());
  // Pictures that meet within half a pixel leave no row bare.
  float reached = 0.0f;
  for (const auto& [a, b] : spans) {
    if (a <= reached + 0.5f) reached = std::max(reached, b);
  }
  return reached >= h - 0.5f ? "" : "bare from row " + std::to_string(reached) + " of " + std::to_string(h);
}

// A phone's whole screen: scenery to its edges wherever the tilt takes the background, the
// top display at its top and the button row at its bottom (inside the safe area), and a
// touch anywhere on it steers the turret of its half.
TEST_P(RealSceneLayout, TheWholeScreenShowsTheGameWithItsDisplaysAtTheEdges) {
  const Layout& l = GetParam();
  for (const char* sceneName : {"start", "testmode"}) {
    SCOPED_TRACE(sceneName);
    ASSERT_TRUE(eng->LoadSceneNow(sceneName)) << eng->error();
    Frames(45);  // past the walkthrough's fade from black
    engine::Scene& scene = *eng->scene();
    engine::GameObject& bg = Get(std::string(sceneName) == "start" ? "bg01" : "bg");
    const float w = static_cast<float>(backend->screen().width), h = static_cast<float>(backend->screen().height);
    // The tilt moves the background at most 1.2 each way (BGmove).
    for (const engine::Vec2 tilt : {engine::Vec2{0.0f, 0.0f}, engine::Vec2{1.2f, 1.2f}, engine::Vec2{-1.2f, -1.2f},
                                    engine::Vec2{1.2f, -1.2f}, engine::Vec2{-1.2f, 1.2f}}) {
      bg.transform().position = {tilt.x, tilt.y, bg.transform().position.z};
      backend->Draw(scene, scene.view());
      if (scene.view().halfWidth() <= scene.view().fieldHalfWidth()) {
        EXPECT_EQ(BareRows(backend->drawnItems(), w, h), "") << "tilted " << tilt.x << "," << tilt.y;
      }
    }
  }
  const engine::View view = eng->scene()->view();
  const float ppu = view.pixelsPerUnit();
  const float h = static_cast<float>(backend->screen().height);
  Frames(1);
  const Item* bar = Drawn("energybarbox");
  ASSERT_TRUE(bar);
  EXPECT_GE(bar->box.y, static_cast<float>(l.safe.top) - 0.5f) << "under the status bar";
  EXPECT_LE(bar->box.y, static_cast<float>(l.safe.top) + 0.4f * ppu) << "not at the top of the screen";
  for (const char* button : {"achievementButton", "leaderboardButton", "shareButton", "promoButton"}) {
    const Item* b = Drawn(button);
    ASSERT_TRUE(b) << button;
    const float bottom = b->box.y + b->box.h;
    EXPECT_LE(bottom, h - static_cast<float>(l.safe.bottom) + 0.5f) << button << " under the gesture bar";
    EXPECT_GE(bottom, h - static_cast<float>(l.safe.bottom) - 0.25f * ppu) << button << " not at the bottom";
  }
  // Touches at the screen's top and bottom corners, out in the scenery on a tall screen.
  Tap("gameButton");
  RunUntilState(2, 200);
  for (int side : {-1, 1}) {
    for (float y : {view.halfHeight() - 0.05f, -view.halfHeight() + 0.05f}) {
      const engine::Vec2 at{static_cast<float>(side) * (view.halfWidth() - 0.05f), y};
      engine::GameObject& turret = Get(side < 0 ? "turretL" : "turretR");
      turret.transform().rotation = 0.0f;
      Push(SDL_MOUSEBUTTONDOWN, at);
      Frames(10);
      Push(SDL_MOUSEBUTTONUP, at);
      Frames(1);
      EXPECT_NE(turret.transform().rotation, 0.0f) << (side < 0 ? "left" : "right") << " turret, touch at y " << y;
    }
  }
}

// The field's own shape (and at a phone's full size), wide, and phones' whole screens;
// the last two with the status bar and gesture bar a phone's browser reports.
INSTANTIATE_TEST_SUITE_P(Windows, RealSceneLayout,
                         ::testing::Values(Layout{540, 960, "en"}, Layout{540, 960, "ko"}, Layout{1080, 1920, "en"},
                                           Layout{1080, 1920, "ko"}, Layout{1280, 720, "en"},
                                           Layout{1280, 720, "ko"}, Layout{600, 1300, "en"},
                                           Layout{600, 1300, "ko"}, Layout{360, 800, "en"}, Layout{360, 800, "ko"},
                                           Layout{390, 844, "en"}, Layout{390, 844, "ko"}, Layout{412, 915, "en"},
                                           Layout{412, 915, "ko"}, Layout{1080, 2400, "en"},
                                           Layout{1080, 2400, "ko"}, Layout{390, 844, "en", {47, 34}},
                                           Layout{1080, 2400, "ko", {130, 63}}),
                         [](const ::testing::TestParamInfo<Layout>& p) {
                           std::string name = std::string(p.param.language) + "_" + SizeName(p.param);
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
#endif
