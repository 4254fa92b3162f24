/*
 * Feeds argument lists to the parser and checks the options and error text it returns. An empty
 * error means the list was accepted, so the tests that read options assert it first.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace {

using app::ParseCommandLine;

TEST(CommandLine, DefaultsArePortraitAndQuillmoth) {
  auto r = ParseCommandLine({});
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.options.width, 540);
  EXPECT_EQ(r.options.height, 960);
  EXPECT_EQ(r.options.scene, "quillmoth");
  EXPECT_FALSE(r.options.frames);
  EXPECT_FALSE(r.options.seed);
}

TEST(CommandLine, ReadsEveryOption) {
  auto r = ParseCommandLine({"--windowed", "720x1280", "--lang", "ko", "--seed", "42", "--data-dir", "/d", "--scene",
                             "ztoa", "--frames", "5", "--screenshot", "s.png", "--assets", "/a", "--assets", "/b",
                             "--font", "f.ttf"});
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.options.width, 720);
  EXPECT_EQ(r.options.height, 1280);
  EXPECT_EQ(r.options.language, "ko");
  EXPECT_EQ(*r.options.seed, 42u);
  EXPECT_EQ(r.options.dataDir, "/d");
  EXPECT_EQ(r.options.scene, "ztoa");
  EXPECT_EQ(*r.options.frames, 5);
  EXPECT_EQ(r.options.screenshot, "s.png");
  EXPECT_EQ(r.options.assetDirs, (std::vector<std::string>{"/a", "/b"}));
  EXPECT_EQ(r.options.font, "f.ttf");
}

TEST(CommandLine, RejectsWhatMakesNoSense) {
  // A bare number is no window size and 10x10 is refused although well formed; zero or fewer
  // frames are refused too. A screenshot path alone is an error, though the full list above, which
  // also gives --frames, is accepted with one.
  const std::vector<std::vector<std::string>> bad = {
      {"--nope"}, {"--windowed"}, {"--windowed", "540"}, {"--windowed", "10x10"}, {"--lang", "de"},
      {"--seed", "x"}, {"--frames", "0"}, {"--frames", "-1"}, {"--screenshot", "a.png"}, {"--scene"},
  };
  for (const auto& args : bad) EXPECT_NE(ParseCommandLine(args).error, "") << args[0];
}

}  // namespace
