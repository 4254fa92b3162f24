// Play kept to the field hides nothing beyond it: in a window wider than the field, an
// opaque play picture as large as the view fills only the field, and the scenery beside
// it is drawn as ever; in a window of the field's shape it covers the view and what lies
// under it is left out. Painted by the canvas and drawn as triangles.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/class_registry.h"
#include "engine/engine.h"
#include "tests/sdl/sdl_test_support.h"

namespace {

const char* kScene = R"({"objects": [
  {"name": "Main Camera", "position": [0, 0, -10], "camera": {"halfHeight": 5, "background": "#000000"}},
  {"name": "scenery", "sprite": {"size": [40, 12], "color": "#803010", "order": -100}},
  {"name": "play", "inField": true, "children": [
    {"name": "cover", "sprite": {"image": "pictures/plain.svg", "size": [40, 12], "order": 5}}]}
]})";

using Rgb = std::array<int, 3>;
constexpr Rgb kScenery{0x80, 0x30, 0x10};
constexpr Rgb kCover{0x20, 0x40, 0x60};

TEST(FieldClip, PlayCoversOnlyTheFieldAndTheSceneryBesideItIsDrawn) {
  const std::string dir = sdltest::TempDir("field-clip");
  std::filesystem::create_directories(dir + "/scenes");
  std::ofstream(dir + "/scenes/clipped.json") << kScene;
  struct Case {
    int width, height;
    bool painted;
    bool covered;  // the play's cover fills the whole view
  };
  const Case cases[] = {
      {1280, 720, true, false}, {1280, 720, false, false}, {540, 960, true, true}, {540, 960, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + (c.painted ? " painted" : " triangles"));
    engine::SdlBackendOptions o;
    o.font = TOLVARIN_TEST_FONT;
    o.dataDir = sdltest::TempDir("field-clip-data");
    o.pictureCacheDir = "";
    o.fixedFrameTime = 1.0f / 60.0f;
    o.pauseWhenInactive = false;
    o.sound = false;
    o.windowWidth = c.width;
    o.windowHeight = c.height;
    o.paintPixels = c.painted;
    std::string error;
    auto backend = engine::SdlBackend::Create(o, &error);
    ASSERT_TRUE(backend) << error;
    engine::ClassRegistry registry;
    engine::Engine eng(*backend, registry, engine::EngineConfig{{dir, sdltest::Fixtures()}, 1});
    ASSERT_TRUE(eng.LoadSceneNow("clipped")) << eng.error();
    backend->KeepPresentedFrame(true);
    ASSERT_TRUE(eng.Frame()) << eng.error();
    EXPECT_EQ(backend->sceneRenderer().coveredView(), c.covered);
    EXPECT_EQ(backend->sceneRenderer().itemsSkipped(), c.covered ? 1 : 0);  // the scenery
    const auto& frame = backend->presentedFrame();
    ASSERT_TRUE(frame);
    ASSERT_EQ(frame->width, c.width);
    auto at = [&](int x, int y) {
      const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(frame->width) + static_cast<size_t>(x)) * 3u;
      return Rgb{frame->pixels[i], frame->pixels[i + 1], frame->pixels[i + 2]};
    };
    const int middle = c.width / 2;
    EXPECT_EQ(at(middle, c.height / 2), kCover);
    if (c.covered) {
      EXPECT_EQ(at(2, 2), kCover);
      EXPECT_EQ(at(c.width - 3, c.height - 3), kCover);
      continue;
    }
    // The field is 405 pixels wide in the middle of a 1280-pixel window: 437.5 to 842.5.
    EXPECT_EQ(at(440, 360), kCover);
    EXPECT_EQ(at(840, 360), kCover);
    EXPECT_EQ(at(435, 360), kScenery);
    EXPECT_EQ(at(845, 360), kScenery);
    EXPECT_EQ(at(2, 2), kScenery);
    EXPECT_EQ(at(c.width - 3, c.height - 3), kScenery);
  }
}

}  // namespace
