// The backend made a step at a time (as a browser page makes it, answering between the
// steps) ends as the one made at once, and a step that fails says why, once.
#include <gtest/gtest.h>

#include <string>

#include "engine/sdl/sdl_backend.h"
#include "tests/sdl/sdl_test_support.h"

namespace {

engine::SdlBackendOptions Options(const std::string& dir) {
  engine::SdlBackendOptions o;
  o.font = TOLVARIN_TEST_FONT;
  o.dataDir = sdltest::TempDir(dir);
  o.fixedFrameTime = 1.0f / 60.0f;
  o.pauseWhenInactive = false;
  o.windowWidth = 540;
  o.windowHeight = 960;
  return o;
}

TEST(SdlBackendSteps, MadeInStepsItEndsAsTheOneMadeAtOnce) {
  std::string error;
  auto stepped = engine::SdlBackend::Begin(Options("data-steps"), &error);
  ASSERT_TRUE(stepped) << error;
  int steps = 1;
  engine::SdlBackend::Making made = engine::SdlBackend::Making::kMore;
  while (made == engine::SdlBackend::Making::kMore && steps < 100) {
    made = stepped->Next(&error);
    ++steps;
  }
  ASSERT_EQ(made, engine::SdlBackend::Making::kDone) << error;
  // More than one step, or a page would wait for all of it at once.
  EXPECT_GT(steps, 2);
  ASSERT_NE(stepped->renderer(), nullptr);
  EXPECT_EQ(stepped->screen().width, 540);
  EXPECT_EQ(stepped->screen().height, 960);
  EXPECT_TRUE(stepped->texts().ok());
  auto once = engine::SdlBackend::Create(Options("data-once"), &error);
  ASSERT_TRUE(once) << error;
  engine::Input steppedSays, onceSays;
  stepped->DescribeDevice(steppedSays);
  once->DescribeDevice(onceSays);
  EXPECT_EQ(steppedSays.platform(), onceSays.platform());
  EXPECT_EQ(steppedSays.language(), onceSays.language());
  EXPECT_EQ(stepped->screen().width, once->screen().width);
  EXPECT_EQ(stepped->screen().height, once->screen().height);
  // It takes frames as any backend does.
  engine::Input input;
  stepped->BeginFrame(input);
  stepped->Present();
  EXPECT_EQ(stepped->error(), "");
}

TEST(SdlBackendSteps, AFontThatDoesNotOpenFailsItsStepWithTheFontsName) {
  engine::SdlBackendOptions o = Options("data-steps-font");
  o.font = "/no/such/font.ttf";
  std::string error;
  auto stepped = engine::SdlBackend::Begin(o, &error);
  ASSERT_TRUE(stepped) << error;
  engine::SdlBackend::Making made = engine::SdlBackend::Making::kMore;
  for (int i = 0; i < 100 && made == engine::SdlBackend::Making::kMore; ++i) made = stepped->Next(&error);
  EXPECT_EQ(made, engine::SdlBackend::Making::kFailed);
  EXPECT_NE(error.find("/no/such/font.ttf"), std::string::npos) << error;
  // The same as making it at once says (once the first has let go of the data folder).
  stepped.reset();
  std::string once;
  EXPECT_FALSE(engine::SdlBackend::Create(o, &once));
  EXPECT_EQ(error, once);
}

}  // namespace
