// The real tolvarin program, run as a player would: screenshots and its error exits.
#include <filesystem>
#include <fstream>
#include <set>

#include <SDL.h>
#include <SDL_image.h>

#include "tests/sdl/sdl_test_support.h"

namespace {

using sdltest::Fixtures;
using sdltest::RunProgram;

// Alpha starts as true so that a picture that failed to load also fails the check for no alpha.
// The rgb bytes are packed row after row with no padding.
struct Picture {
  int width = 0;
  int height = 0;
  bool alpha = true;
  std::vector<uint8_t> rgb;
};

Picture LoadPng(const std::string& file) {
  Picture p;
  SDL_Surface* s = IMG_Load(file.c_str());
  // ASSERT cannot be used in a function that returns a value, so the failure is recorded and an
  // empty 0 x 0 picture goes back to the caller.
  if (s == nullptr) {
    ADD_FAILURE() << file << ": " << IMG_GetError();
    return p;
  }
  p.width = s->w;
  p.height = s->h;
  p.alpha = SDL_ISPIXELFORMAT_ALPHA(s->format->format);
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB24, 0);
  for (int y = 0; y < rgb->h; ++y) {
    // Only the first width x 3 bytes of each row are taken; whatever the pitch adds beyond them is
    // padding with no defined content.
    const auto* row = static_cast<const uint8_t*>(rgb->pixels) + y * rgb->pitch;
    p.rgb.insert(p.rgb.end(), row, row + rgb->w * 3);
  }
  SDL_FreeSurface(rgb);
  SDL_FreeSurface(s);
  return p;
}

// Packs each pixel as 0xRRGGBB, the same form At gives, and lets the set drop repeats. An empty
// picture gives an empty set.
std::set<uint32_t> Colours(const Picture& p) {
  std::set<uint32_t> colours;
  for (size_t i = 0; i + 2 < p.rgb.size(); i += 3) {
    colours.insert(static_cast<uint32_t>(p.rgb[i]) << 16 | static_cast<uint32_t>(p.rgb[i + 1]) << 8 | p.rgb[i + 2]);
  }
  return colours;
}

// The point must lie inside the picture, as nothing here checks it. In a 540 x 960 picture, (539,
// 959) starts at byte (959 x 540 + 539) x 3 = 1555197, the last pixel of 1555200 bytes.
uint32_t At(const Picture& p, int x, int y) {
  size_t i = (static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x)) * 3;
  return static_cast<uint32_t>(p.rgb[i]) << 16 | static_cast<uint32_t>(p.rgb[i + 1]) << 8 | p.rgb[i + 2];
}

// The seed and frame count are fixed so that shots can be compared, and name keeps the output
// folders apart. A failed run is recorded but the path is still returned, so LoadPng may then
// report the absent file as well.
std::string Shot(const std::string& name, const std::string& extra = "") {
  std::string out = sdltest::TempDir("shot-" + name) + "/shot.png";
  auto r = RunProgram("--assets '" + Fixtures() + "' --scene screenshot --seed 7 --frames 20 --screenshot '" + out +
                          "' " + extra,
                      name);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  return out;
}

TEST(Program, DrawsTheFixtureSceneToAPngOfTheWindowSize) {
  Picture p = LoadPng(Shot("plain"));
  EXPECT_EQ(p.width, 540);
  EXPECT_EQ(p.height, 960);
  EXPECT_FALSE(p.alpha);
  // Background, ship, ring, glow, two labels, two kinds of particles: far more than a few.
  EXPECT_GT(Colours(p).size(), 50u);
  // The camera's background (#101830) fills the corners.
  EXPECT_EQ(At(p, 539, 959), 0x101830u);
}

TEST(Program, TwoRunsGiveTheSamePixels) {
  Picture a = LoadPng(Shot("first"));
  Picture b = LoadPng(Shot("second"));
  ASSERT_EQ(a.rgb.size(), b.rgb.size());
  // Compared inside EXPECT_TRUE because EXPECT_EQ would try to print both pixel arrays when they
  // differ.
  EXPECT_TRUE(a.rgb == b.rgb);
}

TEST(Program, AWideWindowShowsMoreAtTheSidesAndKeepsTheHeight) {
  // A window wider than 9:16 is filled completely, so the picture has the window's own size,
  // unlike the narrow window further down.
  Picture p = LoadPng(Shot("wide", "--windowed 960x540"));
  EXPECT_EQ(p.width, 960);
  EXPECT_EQ(p.height, 540);
  EXPECT_GT(Colours(p).size(), 50u);
}

// Without a screen there is no usable area to fit: the largest size the option takes
// opens at a fixed room instead, the same shape, within what a desktop's memory holds.
TEST(Program, TheLargestWindowWithoutAScreenOpensSmallerAndSaysSo) {
  std::string out = sdltest::TempDir("shot-huge") + "/shot.png";
  // Stays empty under AddressSanitizer, which reserves far more address space than this limit
  // would allow and could not start.
  std::string cap;
#if !defined(__SANITIZE_ADDRESS__)
  // ulimit -v counts in KiB: 4194304 KiB is 4 GiB. It is set in the shell that std::system starts,
  // so it binds the program run there and not the tests.
  cap = "ulimit -v 4194304; ";  // the 4 GiB that once ran out inside the renderer
#endif
  std::string dir = sdltest::TempDir("huge");
  // Both sides are divided by four, the least that brings 16384 under the 4096 limit, which gives
  // 4096 x 2048. The command is written out here so that the limit can go in front of it.
  std::string cmd = cap + "'" + TOLVARIN_EXE + "' --data-dir '" + dir + "/data' --assets '" + Fixtures() +
                    "' --scene screenshot --frames 2 --windowed 16384x8192 --screenshot '" + out + "' 2>'" + dir +
                    "/err' >/dev/null";
  // std::system returns a wait status, not the exit code, so it has to be taken apart. A program
  // killed by a signal fails WIFEXITED.
  int status = std::system(cmd.c_str());
  std::string err = sdltest::ReadText(dir + "/err");
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << err;
  EXPECT_NE(err.find("a 16384x8192 window does not fit the largest window without a screen (4096x4096); it opens at "
                     "4096x2048, the same shape"),
            std::string::npos)
      << err;
  Picture p = LoadPng(out);
  EXPECT_EQ(p.width, 4096);
  EXPECT_EQ(p.height, 2048);
}

TEST(Program, ANarrowWindowKeepsTheFieldWidthWithBarsAboveAndBelow) {
  Picture p = LoadPng(Shot("narrow", "--windowed 400x1000"));
  // The picture stays 9:16 inside the window: 400 x 711.
  EXPECT_EQ(p.width, 400);
  // 400 x 16 / 9 = 711.1, so 711 rows of the 1000. The saved screenshot leaves out the bars,
  // whereas the platform's CaptureScreen includes them.
  EXPECT_EQ(p.height, 711);
}

TEST(Program, ABrokenSceneFileExitsOneNamingTheFile) {
  auto r = RunProgram("--assets '" + Fixtures() + "' --scene broken --frames 2", "broken");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("scenes/broken.json"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("malformed JSON"), std::string::npos) << r.err;
}

TEST(Program, AMissingPictureExitsOneNamingSceneAndPicture) {
  // The scene itself can be found, so the message has to name both the scene, to show where the
  // reference stands, and the picture that is absent.
  auto r = RunProgram("--assets '" + Fixtures() + "' --scene missing_picture --frames 2", "missing");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("scenes/missing_picture.json"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("pictures/nowhere.svg"), std::string::npos) << r.err;
}

TEST(Program, APictureThatIsNoSvgExitsOneNamingIt) {
  auto r = RunProgram("--assets '" + Fixtures() + "' --scene corrupt_picture --frames 2", "corrupt");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("pictures/corrupt.svg"), std::string::npos) << r.err;
}

TEST(Program, AnUnknownSceneExitsOne) {
  auto r = RunProgram("--assets '" + Fixtures() + "' --scene nowhere --frames 2", "unknown");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("scenes/nowhere.json"), std::string::npos) << r.err;
}

TEST(Program, NoDisplayExitsOneWithAMessage) {
  // Shows first that the same scene runs in the usual environment, so that the failure below can
  // be put down to the video driver alone.
  auto r = RunProgram("--assets '" + Fixtures() + "' --scene screenshot --frames 2", "nodisplay");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::string dir = sdltest::TempDir("nodisplay-env");
  // SDL takes its video driver from this variable and cannot start video with a name it does not
  // know. Setting it in the command keeps it out of the test's own environment.
  std::string cmd = std::string("SDL_VIDEODRIVER=nosuchdriver '") + TOLVARIN_EXE + "' --data-dir '" + dir +
                    "' --assets '" + Fixtures() + "' --scene screenshot --frames 2 2>'" + dir + "/err' >/dev/null";
  int status = std::system(cmd.c_str());
  EXPECT_EQ(WEXITSTATUS(status), 1);
  std::string err = sdltest::ReadText(dir + "/err");
  EXPECT_NE(err.find("no display"), std::string::npos) << err;
}

TEST(Program, AMissingFontExitsOneNamingIt) {
  // The scene is one that otherwise runs, which leaves the font path as the reason for the exit.
  auto r = RunProgram("--assets '" + Fixtures() + "' --scene screenshot --frames 2 --font /nowhere/font.ttf", "font");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("/nowhere/font.ttf"), std::string::npos) << r.err;
}

TEST(Program, BadArgumentsExitTwoWithTheUsage) {
  // Covers an unknown option, an absent value, a value that is no number, a size without its
  // second half, an unsupported language, a screenshot asked for on its own and a negative seed.
  // Code 2 keeps these apart from the 1 used when a scene, picture, font or display fails.
  for (const char* args : {"--bogus", "--frames", "--frames zero", "--windowed 12", "--lang fr",
                           "--screenshot x.png", "--seed -3"}) {
    auto r = RunProgram(args, "badargs");
    EXPECT_EQ(r.exitCode, 2) << args;
    EXPECT_NE(r.err.find("usage: tolvarin"), std::string::npos) << args << ": " << r.err;
  }
}

// The libraries the program loads, as the dynamic linker reports them.
std::string LoadedLibraries(const std::string& args, const std::string& dataDir) {
  // Sits beside the data folder, not in it. The path goes through dataDir, so that folder has to
  // exist before the shell can open the file.
  const std::string err = dataDir + "/../loaded.txt";
  // LD_DEBUG=files makes the dynamic linker write each library it handles to standard error, so
  // the file holds that list mixed with the program's own messages.
  std::string cmd = std::string("LD_DEBUG=files '") + TOLVARIN_EXE + "' --data-dir '" + dataDir + "' " + args +
                    " 2>'" + err + "' >/dev/null";
  int status = std::system(cmd.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << args << ": " << sdltest::ReadText(err);
  return sdltest::ReadText(err);
}

TEST(Program, TheMixerLoadsAfterTheFirstFrameAndTheCryptoLibraryOnlyForAnOldStore) {
  // A store that parses (so it has to be opened) but was sealed with another key.
  const std::string oldStore =
      R"({"format": "tolvarin-legacy-store", "version": 1, "kdf": "pbkdf2-hmac-sha256", "iterations": 1000,)"
      R"( "check": ")" + std::string(64, 'a') + R"(", "values": {}})";
  struct Case {
    const char* name;
    std::string args;
    bool withOldStore;
    bool mixer;
    bool crypto;
  };
  const std::string fixture = "--assets '" + Fixtures() + "' --scene screenshot ";
  // The three flags are withOldStore, mixer and crypto. Going from one frame to three brings in
  // the mixer, and adding an old store to the same carry-over run brings in the crypto library, so
  // each is tied to one cause.
  const Case cases[] = {
      {"first frame only", fixture + "--frames 1", false, false, false},
      {"a few frames", fixture + "--frames 3", false, true, false},
      {"carry-over, nothing to carry", "--scene ztoa --frames 1", false, false, false},
      {"carry-over of an old store", "--scene ztoa --frames 1", true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string data = sdltest::TempDir(std::string("libs-") + (c.withOldStore ? "old" : "none")) + "/data";
    std::filesystem::create_directories(data);
    // The temporary stream is closed at the end of this statement, so the whole store is on disk
    // before the program starts.
    if (c.withOldStore) std::ofstream(data + "/legacy_prefs.dat") << oldStore;
    const std::string loaded = LoadedLibraries(c.args, data);
    // SDL itself must appear in the list. Without this check an empty list would pass each case
    // that expects a library not to be loaded.
    ASSERT_NE(loaded.find("libSDL2-2.0.so.0"), std::string::npos) << "LD_DEBUG gave no list";
    // The file= prefix matches the linker's own lines and not a message that merely mentions the
    // library, and leaving off the rest of the name accepts whichever version is installed.
    // Comparing with the flag checks absence as well as presence.
    EXPECT_EQ(loaded.find("file=libSDL2_mixer") != std::string::npos, c.mixer);
    EXPECT_EQ(loaded.find("file=libcrypto") != std::string::npos, c.crypto);
  }
}

TEST(Program, HelpAndVersionExitZero) {
  EXPECT_EQ(RunProgram("--help", "help").exitCode, 0);
  EXPECT_EQ(RunProgram("--version", "version").exitCode, 0);
}

}  // namespace
