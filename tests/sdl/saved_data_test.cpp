// The data folder from the player's side: a second copy of the game is turned away, and
// saves that do not reach the disk are told on screen and in the log while play goes on.
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>

#include "tests/sdl/sdl_test_support.h"

namespace {

engine::SdlBackendOptions Options(const std::string& dataDir) {
  engine::SdlBackendOptions o;
  o.font = TOLVARIN_TEST_FONT;
  o.dataDir = dataDir;
  o.fixedFrameTime = 1.0f / 60.0f;
  o.sound = false;
  return o;
}

TEST(SavedData, ASecondCopyOnTheSameDataFolderIsTurnedAwayAndTouchesNothing) {
  std::string dir = sdltest::TempDir("two-copies");
  std::string error;
  auto first = engine::SdlBackend::Create(Options(dir), &error);
  ASSERT_TRUE(first) << error;
  first->preferences().SetInt("ztset", 1);
  first->FlushSaves();
  const std::string before = sdltest::ReadText(dir + "/preferences.json");
  auto second = engine::SdlBackend::Create(Options(dir), &error);
  EXPECT_FALSE(second);
  EXPECT_NE(error.find("another copy of the game is already using the data folder " + dir), std::string::npos) << error;
  EXPECT_EQ(sdltest::ReadText(dir + "/preferences.json"), before);
  first.reset();
  auto third = engine::SdlBackend::Create(Options(dir), &error);
  EXPECT_TRUE(third) << error;
}

// A full disk, as far as this process can tell: the file size limit makes every write
// fail (EFBIG) while reading goes on.
class FullDisk {
 public:
  explicit FullDisk(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old_;
    small.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &small);
  }
  ~FullDisk() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    ::signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit old_{};
  void (*oldHandler_)(int) = nullptr;
};

TEST(SavedData, AFailedSaveIsToldOnceKeepsWhatWasSavedAndIsTriedAgain) {
  std::string dir = sdltest::TempDir("full");
  std::ofstream(dir + "/preferences.json") << R"({"version": 1, "ints": {"ztset": 1}, "floats": {"tops2": 42.5}})";
  const std::string saved = sdltest::ReadText(dir + "/preferences.json");
  std::string error;
  auto backend = engine::SdlBackend::Create(Options(dir), &error);
  ASSERT_TRUE(backend) << error;
  EXPECT_FALSE(backend->overlay().toastVisible());
  {
    FullDisk full(8);
    backend->preferences().SetFloat("tops2", 50.0f);
    backend->preferences().SetFloat("brp2", 0.01f);
    bool done = false;
    backend->gameServices().ReportScore(50'000'000, "board", [&](bool ok) { done = !ok; });
    backend->FlushSaves();  // the writes are made, and fail, while the disk is full
    backend->gameServices().Poll();
    EXPECT_TRUE(done);  // the client says the report failed
  }
  EXPECT_TRUE(backend->saves().failing());
  EXPECT_EQ(backend->saves().timesTold(), 1);
  EXPECT_TRUE(backend->overlay().toastVisible());
  EXPECT_EQ(backend->overlay().toastText(), "Progress cannot be saved");
  // Nothing already saved is lost; the game goes on with the new values in memory.
  EXPECT_EQ(sdltest::ReadText(dir + "/preferences.json"), saved);
  EXPECT_EQ(backend->preferences().GetFloat("tops2", 0.0f), 50.0f);
  EXPECT_FALSE(std::filesystem::exists(dir + "/game_services.json"));
  // Room again: the next write gets through and takes everything with it.
  backend->preferences().SetInt("tm_clear", 1);
  backend->FlushSaves();
  EXPECT_FALSE(backend->saves().failing());
  backend.reset();
  engine::FilePreferences reread(dir + "/preferences.json");
  EXPECT_EQ(reread.GetFloat("tops2", 0.0f), 50.0f);
  EXPECT_EQ(reread.GetFloat("brp2", 0.0f), 0.01f);
}

TEST(SavedData, ADataFolderThatCannotBeMadeIsToldAndTheGamePlaysOn) {
  std::string dir = sdltest::TempDir("not-a-folder");
  std::ofstream(dir + "/file") << "x";
  std::string error;
  auto backend = engine::SdlBackend::Create(Options(dir + "/file"), &error);
  ASSERT_TRUE(backend) << error;
  EXPECT_TRUE(backend->saves().failing());
  EXPECT_EQ(backend->overlay().toastText(), "Progress cannot be saved");
  backend->preferences().SetInt("ztset", 1);
  backend->FlushSaves();
  EXPECT_EQ(backend->saves().timesTold(), 1);
  EXPECT_EQ(backend->preferences().GetInt("ztset", 0), 1);
}

}  // namespace
