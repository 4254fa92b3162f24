// With the software renderer the game paints its frames itself; on a GPU the renderer
// draws them as textured triangles. Every kind of thing a scene draws must come out the
// same both ways: turned labels at each alignment, flipped, turned, tinted and added
// pictures, plain rectangles, particles with and without a picture, and the whole at a
// tall and a wide window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>

#include "engine/class_registry.h"
#include "engine/engine.h"
#include "tests/sdl/sdl_test_support.h"

namespace {

const char* kScene = R"({"objects": [
  {"name": "Main Camera", "position": [0, 0, -10], "camera": {"halfHeight": 5, "background": "#182040"}},
  {"name": "ship", "position": [-1.5, 2.5], "rotation": 30, "scale": [-1, 1],
   "sprite": {"image": "pictures/ship.svg", "size": [2.4, 1.8]}},
  {"name": "glow", "position": [1.4, 2.2], "scale": 1.3,
   "sprite": {"image": "pictures/spark.svg", "size": [2, 2], "color": [0.4, 1, 0.8, 0.7], "additive": true}},
  {"name": "ring", "position": [1.2, -0.4], "rotation": -50, "scale": [1, -1],
   "sprite": {"image": "pictures/ring.svg", "size": [2.6, 2.6], "color": [1, 0.7, 0.9, 0.85]}},
  {"name": "panel", "position": [0, -3.2], "sprite": {"size": [5, 1.2], "color": [0.1, 0.6, 0.4, 0.55]}},
  {"name": "left", "position": [-2.2, 0.6], "rotation": 30,
   "text": {"text": "Left 왼쪽", "size": 0.45, "align": "left", "color": "#ffe070"}},
  {"name": "middle", "position": [0, -1.6], "rotation": -75, "text": {"text": "Middle", "size": 0.5}},
  {"name": "right", "position": [2.4, -2.4], "rotation": 12,
   "text": {"text": "Right", "size": 0.4, "align": "right", "bold": true, "color": [0.6, 0.9, 1, 0.8]}},
  {"name": "sparks", "position": [-1, -1],
   "particles": {"duration": 1, "loop": true, "burst": 20, "rate": 30, "lifetime": [0.6, 1.2], "speed": [0.5, 2],
                 "sizeStart": 0.5, "sizeEnd": 0.1, "image": "pictures/spark.svg", "colorStart": [1, 0.8, 0.4, 1],
                 "colorEnd": [1, 0.2, 0.1, 0]}},
  {"name": "dots", "position": [1.5, 1],
   "particles": {"duration": 1, "loop": true, "burst": 15, "rate": 20, "lifetime": [0.5, 1], "speed": [0.3, 1.5],
                 "sizeStart": 0.4, "sizeEnd": 0.05, "additive": false, "colorStart": [0.5, 1, 1, 0.9]}}
]})";

// The GPU's renderer, on Mesa's software GL where there is no GPU.
constexpr const char* kGpu = "opengles2";

// nullopt with `skip` set where this machine has no GL.
std::optional<engine::RgbImage> Frame(const std::string& dir, int w, int h, bool painted, std::string* skip) {
  engine::SdlBackendOptions o;
  o.font = TOLVARIN_TEST_FONT;
  o.dataDir = sdltest::TempDir("painting-data");
  o.pictureCacheDir = "";
  o.fixedFrameTime = 1.0f / 60.0f;
  o.pauseWhenInactive = false;
  o.sound = false;
  o.windowWidth = w;
  o.windowHeight = h;
  o.renderDriver = painted ? "" : kGpu;
  std::string error;
  auto backend = engine::SdlBackend::Create(o, &error);
  if (!backend && !painted) {
    *skip = std::string("no ") + kGpu + " renderer here (" + error + "): it needs a video driver with GL (offscreen or x11) and Mesa's EGL and GL drivers";
    return std::nullopt;
  }
  EXPECT_TRUE(backend) << error;
  if (!backend) return std::nullopt;
  EXPECT_EQ(backend->sceneRenderer().paintsPixels(), painted);
  engine::ClassRegistry registry;
  engine::Engine eng(*backend, registry, engine::EngineConfig{{dir, sdltest::Fixtures()}, 3});
  EXPECT_TRUE(eng.LoadSceneNow("painting")) << eng.error();
  backend->KeepPresentedFrame(true);
  // Half a second: the particles are out and each size steady picture made.
  for (int i = 0; i < 30; ++i) EXPECT_TRUE(eng.Frame()) << eng.error();
  return backend->presentedFrame();
}

TEST(ScenePainting, PaintsWhatTheGpuDraws) {
  const std::string dir = sdltest::TempDir("painting");
  std::filesystem::create_directories(dir + "/scenes");
  std::ofstream(dir + "/scenes/painting.json") << kScene;
  for (const auto& [w, h] : {std::pair{540, 960}, std::pair{1280, 720}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    std::string skip;
    const auto drawn = Frame(dir, w, h, false, &skip);
    if (!skip.empty()) GTEST_SKIP() << skip;
    const auto painted = Frame(dir, w, h, true, &skip);
    ASSERT_TRUE(drawn && painted);
    ASSERT_EQ(drawn->pixels.size(), painted->pixels.size());
    // Averaged over 8x8 blocks, as a missing, moved or recoloured thing shows; edges of
    // turned pictures are sampled a little differently and may differ pixel by pixel.
    constexpr int kBlock = 8;
    double worstBlock = 0.0, sum = 0.0;
    for (int by = 0; by < drawn->height / kBlock; ++by) {
      for (int bx = 0; bx < drawn->width / kBlock; ++bx) {
        double block[3] = {0.0, 0.0, 0.0};
        for (int y = by * kBlock; y < (by + 1) * kBlock; ++y) {
          for (int x = bx * kBlock; x < (bx + 1) * kBlock; ++x) {
            for (int c = 0; c < 3; ++c) {
              const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(drawn->width) + static_cast<size_t>(x)) * 3u +
                               static_cast<size_t>(c);
              const int d = int{painted->pixels[i]} - int{drawn->pixels[i]};
              block[c] += d;
              sum += std::abs(d);
            }
          }
        }
        for (double b : block) worstBlock = std::max(worstBlock, std::fabs(b) / (kBlock * kBlock));
      }
    }
    const double mean = sum / static_cast<double>(drawn->pixels.size());
    EXPECT_LT(worstBlock, 32.0);
    EXPECT_LT(mean, 1.5);
    std::printf("painted against the GPU, %dx%d: worst block %.1f, mean difference %.2f\n", w, h, worstBlock, mean);
  }
}

}  // namespace
