// The desktop backend carries over from legacy_prefs.dat in its data folder and reports a
// file that does not open through the platform's log.
#include <SDL.h>

#include "engine/sdl/sdl_backend.h"
#include "tests/services/legacy_test_support.h"

namespace {

using legacytest::kPassword;
using legacytest::kSalt;
using legacytest::ReadBytes;
using legacytest::SealedText;
using legacytest::TempDir;
using legacytest::WriteBytes;

std::unique_ptr<engine::SdlBackend> MakeBackend(const std::string& dataDir) {
  engine::SdlBackendOptions o;
  o.font = TOLVARIN_TEST_FONT;
  o.dataDir = dataDir;
  o.sound = false;
  o.fixedFrameTime = 1.0f / 60.0f;
  std::string error;
  auto backend = engine::SdlBackend::Create(o, &error);
  // Records the reason but goes on and returns null, so each test asserts the pointer before use.
  EXPECT_TRUE(backend) << error;
  return backend;
}

// Keeps SDL's log lines while it lives.
class SdlLogCapture {
 public:
  // The old function must be saved before this one is set, or the destructor would leave SDL
  // calling into a destroyed object. SDL has one output function for the whole process, so
  // captures must end in reverse order of their start.
  SdlLogCapture() {
    SDL_LogGetOutputFunction(&previous_, &previousData_);
    SDL_LogSetOutputFunction(&SdlLogCapture::Keep, this);
  }
  ~SdlLogCapture() { SDL_LogSetOutputFunction(previous_, previousData_); }
  std::vector<std::string> lines;

 private:
  // Static because SDL takes a plain function pointer; the object comes back through self. The
  // message is copied into the vector.
  static void Keep(void* self, int, SDL_LogPriority, const char* message) {
    static_cast<SdlLogCapture*>(self)->lines.emplace_back(message);
  }
  SDL_LogOutputFunction previous_ = nullptr;
  void* previousData_ = nullptr;
};

TEST(SdlBackendLegacyStore, ReadsLegacyPrefsFromTheDataFolder) {
  std::string dir = TempDir("sdl-found");
  WriteBytes(dir + "/legacy_prefs.dat", SealedText({{"brp", "0.05"}, {"tops", "42.5"}}));
  auto backend = MakeBackend(dir);
  ASSERT_TRUE(backend);
  EXPECT_EQ(backend->legacyStoreFile(), engine::JoinPath(dir, "legacy_prefs.dat"));
  engine::LegacyStore& legacy = backend->legacyStore();
  legacy.Initialise(kPassword, kSalt);
  EXPECT_EQ(legacy.GetFloat("brp", -1.0f), 0.05f);
  EXPECT_EQ(legacy.GetFloat("tops", -1.0f), 42.5f);
}

TEST(SdlBackendLegacyStore, AFileThatDoesNotOpenIsLoggedOnceAndKept) {
  std::string dir = TempDir("sdl-wrong");
  std::string path = dir + "/legacy_prefs.dat";
  const std::string bytes = SealedText({{"brp", "0.05"}}, "an older password");
  WriteBytes(path, bytes);
  auto backend = MakeBackend(dir);
  ASSERT_TRUE(backend);
  SdlLogCapture log;
  backend->legacyStore().Initialise(kPassword, kSalt);
  EXPECT_EQ(backend->legacyStore().GetFloat("brp", -1.0f), -1.0f);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0].rfind(path + ": ", 0), 0u) << log.lines[0];
  EXPECT_EQ(log.lines[0].find(kPassword), std::string::npos);
  // Destroys the backend first, so the comparison also covers what its shutdown might write.
  backend.reset();
  EXPECT_EQ(ReadBytes(path), bytes);
}

TEST(SdlBackendLegacyStore, NoFileIsQuiet) {
  std::string dir = TempDir("sdl-none");
  auto backend = MakeBackend(dir);
  ASSERT_TRUE(backend);
  SdlLogCapture log;
  backend->legacyStore().Initialise(kPassword, kSalt);
  EXPECT_EQ(backend->legacyStore().GetFloat("tops", 3.0f), 3.0f);
  EXPECT_TRUE(log.lines.empty());
  EXPECT_FALSE(std::filesystem::exists(dir + "/legacy_prefs.dat"));
}

}  // namespace
