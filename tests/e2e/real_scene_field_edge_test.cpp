// Play is seen only inside the field: in a window wider or taller than the field, an
// alien, a bolt or a burst out in the scenery is not drawn there, and one across the
// field's edge shows only its part inside. The real game scene through the real renderer,
// painted by the canvas, drawn as triangles on the software renderer and, where this
// machine has GL, through OpenGL ES 2. TOLVARIN_SHOT_DIR keeps a picture of each case.
#ifdef TOLVARIN_HAVE_SDL
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <utility>

#include "aliens/object_pooler.h"
#include "engine/engine.h"
#include "engine/headless/headless_game.h"
#include "engine/sdl/sdl_backend.h"
#include "game/game_register.h"
#include "main/shared_state.h"

namespace {

namespace fs = std::filesystem;
using engine::GameObject;
using engine::Vec2;

enum class Player { Canvas, Triangles, Gpu };

struct Window {
  int width;
  int height;
  Player player;
};

const char* PlayerName(Player p) {
  switch (p) {
    case Player::Canvas: return "painted";
    case Player::Triangles: return "triangles";
    case Player::Gpu: return "gpu";
  }
  return "";
}

std::string WindowName(const Window& w) {
  return std::to_string(w.width) + "x" + std::to_string(w.height) + "_" + PlayerName(w.player);
}

void PrintTo(const Window& w, std::ostream* os) { *os << WindowName(w); }

// Where two pictures differ, inside the field and outside it.
struct Changed {
  long inside = 0;
  long outside = 0;
};

class FieldEdge : public ::testing::TestWithParam<Window> {
 protected:
  void SetUp() override {
    const Window& w = GetParam();
    game::ResetSharedState();
    game::RegisterGameClasses(registry);
    dir = fs::temp_directory_path() / ("tolvarin-field-edge-" + std::to_string(::getpid()) + "-" + WindowName(w));
    fs::remove_all(dir);
    engine::SdlBackendOptions o;
    o.windowWidth = w.width;
    o.windowHeight = w.height;
    o.font = TOLVARIN_TEST_FONT;
    o.boldFont = TOLVARIN_TEST_BOLD_FONT;
    o.dataDir = (dir / "data").string();
    o.picturesDir = (dir / "pictures").string();
    o.fixedFrameTime = 1.0f / 60.0f;
    // Pictures made on the frame: each frame draws every picture at the size it asks for,
    // the same on every run.
    o.pictureThreads = 0;
    o.pauseWhenInactive = false;
    o.sound = false;
    o.paintPixels = w.player == Player::Canvas;
    if (w.player == Player::Gpu) o.renderDriver = "opengles2";
    o.assetRoots = engine::HeadlessGame::DefaultAssetRoots();
    std::string error;
    backend = engine::SdlBackend::Create(o, &error);
    if (!backend && w.player == Player::Gpu) {
      GTEST_SKIP() << "no opengles2 renderer here (" << error << "): it needs a video driver with GL and Mesa's EGL";
    }
    ASSERT_TRUE(backend) << error;
    ASSERT_EQ(backend->sceneRenderer().paintsPixels(), w.player == Player::Canvas);
    engine::EngineConfig config;
    config.assetRoots = engine::HeadlessGame::DefaultAssetRoots();
    config.seed = 3;
    eng = std::make_unique<engine::Engine>(*backend, registry, config);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    ASSERT_TRUE(eng->LoadSceneNow("testmode")) << eng->error();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(eng->Frame()) << eng->error();
  }
  void TearDown() override {
    eng.reset();
    backend.reset();
    fs::remove_all(dir);
  }

  engine::RgbImage Drawn() {
    engine::Scene& scene = *eng->scene();
    backend->Draw(scene, scene.view());
    std::optional<engine::RgbImage> image = eng->platform().CaptureScreen();
    EXPECT_TRUE(image);
    return image.value_or(engine::RgbImage{});
  }

  // What showing `o` at `at` (turned, or its particles spread around it) changes.
  Changed Showing(GameObject& o, Vec2 at, const std::string& name) {
    o.SetActive(false);
    const engine::RgbImage without = Drawn();
    o.SetActive(true);
    o.transform().position = {at.x, at.y, o.transform().position.z};
    o.transform().rotation = 30.0f;
    if (o.particles) {
      // A burst a moment after it went off, spread around where it is.
      uint32_t rng = 12345u;
      o.particles->Restart();
      for (int i = 0; i < 4; ++i) o.particles->Advance(1.0f / 30.0f, at, rng);
    }
    const engine::RgbImage with = Drawn();
    o.SetActive(false);
    if (const char* shots = std::getenv("TOLVARIN_SHOT_DIR")) {
      auto png = eng->platform().EncodePng(with);
      EXPECT_TRUE(png);
      if (png) {
        std::ofstream(fs::path(shots) / ("field-edge-" + WindowName(GetParam()) + "-" + name + ".png"), std::ios::binary)
            .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
      }
    }
    EXPECT_EQ(with.width, GetParam().width);
    EXPECT_EQ(with.height, GetParam().height);
    const engine::View view = eng->scene()->view();
    const Vec2 topLeft = view.WorldToScreen({-view.fieldHalfWidth(), view.fieldHalfHeight()});
    const Vec2 bottomRight = view.WorldToScreen({view.fieldHalfWidth(), -view.fieldHalfHeight()});
    Changed c;
    for (int y = 0; y < with.height; ++y) {
      for (int x = 0; x < with.width; ++x) {
        const size_t p = (static_cast<size_t>(y) * static_cast<size_t>(with.width) + static_cast<size_t>(x)) * 3;
        if (with.pixels[p] == without.pixels[p] && with.pixels[p + 1] == without.pixels[p + 1] &&
            with.pixels[p + 2] == without.pixels[p + 2]) {
          continue;
        }
        const float cx = static_cast<float>(x) + 0.5f, cy = static_cast<float>(y) + 0.5f;
        const bool in = cx >= topLeft.x && cx <= bottomRight.x && cy >= topLeft.y && cy <= bottomRight.y;
        ++(in ? c.inside : c.outside);
      }
    }
    std::printf("%s %s: %ld pixels changed inside the field, %ld outside\n", WindowName(GetParam()).c_str(),
                name.c_str(), c.inside, c.outside);
    return c;
  }

  GameObject& Pooled(const std::string& tag) {
    GameObject* o = game::ObjectPooler::SharedInstance->GetPooledObject(tag);
    EXPECT_NE(o, nullptr) << tag;
    return *o;
  }

  // Out in the scenery, and across the field's edge, beside it in a wide window and
  // above it in a tall one.
  Vec2 Outside(float beyond) const {
    const engine::View view = eng->scene()->view();
    if (view.halfWidth() > view.fieldHalfWidth()) return {view.fieldHalfWidth() + beyond, 0.3f};
    return {0.3f, view.fieldHalfHeight() + beyond};
  }

  engine::ClassRegistry registry;
  std::unique_ptr<engine::SdlBackend> backend;
  std::unique_ptr<engine::Engine> eng;
  fs::path dir;
};

TEST_P(FieldEdge, AnAlienComesIntoSightAtTheFieldsEdgeNeverInTheScenery) {
  GameObject& alien = Pooled("alien");
  // Where the right stream starts: just beyond the field's edge.
  const float spawn = eng->scene()->Find("alienPosition")->WorldPosition().x + 2.5f;
  const engine::View view = eng->scene()->view();
  if (view.halfWidth() > spawn) {
    const Changed atSpawn = Showing(alien, {spawn, 0.0f}, "spawn");
    EXPECT_EQ(atSpawn.outside, 0) << "an alien on the spawn line shows in the scenery";
    EXPECT_EQ(atSpawn.inside, 0);
  }
  const Changed far = Showing(alien, Outside(0.6f), "alien-out");
  EXPECT_EQ(far.outside + far.inside, 0) << "an alien out in the scenery shows";
  const Changed across = Showing(alien, Outside(0.05f), "alien-across");
  EXPECT_GT(across.inside, 0) << "the alien's part inside the field does not show";
  EXPECT_EQ(across.outside, 0) << "the alien shows beyond the field's edge";
}

TEST_P(FieldEdge, BoltsAndBurstsShowOnlyTheirPartInsideTheField) {
  for (const char* tag : {"laser", "pfx", "FX"}) {
    SCOPED_TRACE(tag);
    GameObject& o = Pooled(tag);
    const Changed across = Showing(o, Outside(0.1f), std::string(tag) + "-across");
    EXPECT_GT(across.inside, 0);
    EXPECT_EQ(across.outside, 0);
  }
}

// The mean brightness of a rectangle of the picture, 0..255.
double MeanBrightness(const engine::RgbImage& image, SDL_Rect r) {
  SDL_Rect all{0, 0, image.width, image.height}, in{0, 0, 0, 0};
  if (SDL_IntersectRect(&r, &all, &in) == SDL_FALSE) return 0.0;
  double sum = 0.0;
  for (int y = in.y; y < in.y + in.h; ++y) {
    for (int x = in.x; x < in.x + in.w; ++x) {
      const size_t p = (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 3;
      sum += image.pixels[p] + image.pixels[p + 1] + image.pixels[p + 2];
    }
  }
  return sum / (3.0 * in.w * in.h);
}

// Bands `b` pixels deep on either side of a straight edge at `at` (a column, or a row),
// along `from`..`to`: the one before it, then the one after.
std::pair<SDL_Rect, SDL_Rect> Bands(bool columns, int at, int from, int to, int b) {
  if (columns) return {{at - b, from, b, to - from}, {at, from, b, to - from}};
  return {{from, at - b, to - from, b}, {from, at, to - from, b}};
}

// Where play is cut off the player sees an edge: the scenery outside the field is
// dimmed from the field's edge on, and evenly: no brighter next to the field, where the
// central picture reaches past it, than out where its dimmed copies lie.
TEST_P(FieldEdge, TheSceneryOutsideTheFieldIsDimmedEvenlyFromTheFieldsEdge) {
  const engine::RgbImage image = Drawn();
  const std::optional<SDL_Rect>& field = backend->sceneRenderer().drawList().field();
  const engine::View view = eng->scene()->view();
  const bool wide = view.halfWidth() > view.fieldHalfWidth();
  if (!field || (!wide && view.halfHeight() <= view.fieldHalfHeight())) GTEST_SKIP() << "no scenery beside the field";
  const SDL_Rect f = *field;
  constexpr int kBand = 12;
  // Both edges of the field, and where the central picture meets its copies, if seen.
  const int near[] = {wide ? f.x : f.y, wide ? f.x + f.w : f.y + f.h};
  const int from = wide ? std::max(f.y, 0) : 0, to = wide ? std::min(f.y + f.h, image.height) : image.width;
  // A band, and the single rows or columns either side: the shade starts right at the edge.
  for (int i = 0; i < 2; ++i) {
    for (const int band : {kBand, 1}) {
      auto [before, after] = Bands(wide, near[i], from, to, band);
      const double outside = MeanBrightness(image, i == 0 ? before : after);
      const double inside = MeanBrightness(image, i == 0 ? after : before);
      std::printf("%s edge %d, %d px: %.1f outside, %.1f inside\n", WindowName(GetParam()).c_str(), i, band, outside,
                  inside);
      EXPECT_LT(outside, 0.7 * inside) << "the scenery just outside the field's edge " << i << " is not dimmed";
      EXPECT_GT(outside, 0.3 * inside) << "the scenery outside the field's edge " << i << " is blacked out";
    }
  }
  const GameObject& bg = *eng->scene()->Find("bg");
  const float half = 0.5f * (wide ? bg.sprite->size.x : bg.sprite->size.y);
  const Vec2 c = bg.WorldPosition().xy();
  for (const float sign : {-1.0f, 1.0f}) {
    const Vec2 seam = view.WorldToScreen(wide ? Vec2{c.x + sign * half, c.y} : Vec2{c.x, c.y + sign * half});
    const int at = static_cast<int>(std::lround(wide ? seam.x : seam.y));
    if (at - kBand < 0 || at + kBand > (wide ? image.width : image.height)) continue;
    auto [before, after] = Bands(wide, at, from, to, kBand);
    const double centre = MeanBrightness(image, (sign < 0.0f) == wide ? after : before);
    const double copy = MeanBrightness(image, (sign < 0.0f) == wide ? before : after);
    std::printf("%s seam %+.0f: %.1f the centre picture, %.1f its copy\n", WindowName(GetParam()).c_str(), double{sign},
                centre, copy);
    EXPECT_GT(copy, 0.8 * centre) << "the dimmed copy of the picture is darker than the centre picture outside the field";
    EXPECT_LT(copy, 1.25 * centre) << "the copy of the picture is brighter than the centre picture outside the field";
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, FieldEdge,
                         ::testing::Values(Window{1280, 720, Player::Canvas}, Window{1280, 720, Player::Triangles},
                                           Window{1280, 720, Player::Gpu}, Window{390, 844, Player::Canvas},
                                           Window{412, 915, Player::Triangles}, Window{1080, 2400, Player::Canvas},
                                           Window{1080, 2400, Player::Gpu}),
                         [](const ::testing::TestParamInfo<Window>& p) { return WindowName(p.param); });

}  // namespace
#endif
