#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/file_preferences.h"

namespace {

namespace fs = std::filesystem;

class PreferencesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("tolvarin-prefs-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    path = (dir / "preferences.json").string();
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
  std::string path;
};

TEST_F(PreferencesTest, ValuesLastAcrossOpeningsAndTypesStaySeparate) {
  {
    engine::FilePreferences p(path);
    EXPECT_EQ(p.GetInt("ztset", 0), 0);
    EXPECT_EQ(p.GetFloat("tops2", 0.0f), 0.0f);
    p.SetInt("ztset", 1);
    p.SetFloat("tops2", 123.4567f);
    p.SetFloat("brp2", 0.05f);
  }
  engine::FilePreferences p(path);
  EXPECT_TRUE(p.openProblem().empty());
  EXPECT_EQ(p.GetInt("ztset", 0), 1);
  EXPECT_EQ(p.GetFloat("tops2", 0.0f), 123.4567f);  // bit for bit
  EXPECT_EQ(p.GetFloat("brp2", 0.0f), 0.05f);
  EXPECT_EQ(p.GetFloat("ztset", -1.0f), -1.0f);  // an int is not a float
  EXPECT_EQ(p.GetInt("tops2", -1), -1);
  EXPECT_FALSE(p.HasKey("tm_clear"));
}

TEST_F(PreferencesTest, UnreadableStoreIsSetAsideAndTheGameStartsOnDefaults) {
  const std::string cases[] = {"{ not json", "[1, 2, 3]", R"({"ints": {"ztset": "one"}})", R"({"floats": []})"};
  int n = 0;
  for (const std::string& broken : cases) {
    SCOPED_TRACE(broken);
    ++n;
    std::ofstream(path) << broken;
    engine::FilePreferences p(path);
    EXPECT_NE(p.openProblem().find(path), std::string::npos);
    EXPECT_EQ(p.GetInt("ztset", 0), 0);
    std::string aside = path + ".unreadable-" + std::to_string(n);
    ASSERT_TRUE(fs::exists(aside)) << p.openProblem();
    std::stringstream kept;
    kept << std::ifstream(aside).rdbuf();
    EXPECT_EQ(kept.str(), broken);  // nothing of the old data is lost
    EXPECT_FALSE(fs::exists(path));
    p.SetInt("ztset", 1);
    EXPECT_TRUE(engine::FilePreferences(path).openProblem().empty());
    fs::remove(path);
  }
}

TEST_F(PreferencesTest, AWriterKilledMidWriteLeavesTheOldOrTheNewStoreNeverABrokenOne) {
  for (int round = 0; round < 20; ++round) {
    // The writer says when its second counter is stored, so the kill always lands in the
    // middle of writing however slowly a busy machine starts it.
    int started[2];
    ASSERT_EQ(::pipe(started), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(started[0]);
      engine::FilePreferences p(path);
      for (int i = 0;; ++i) {
        p.SetInt("counter", i);
        if (i == 1) {
          char go = 1;
          if (::write(started[1], &go, 1) != 1) ::_exit(1);
        }
        p.SetFloat("padding" + std::to_string(i % 50), static_cast<float>(i));
      }
    }
    ::close(started[1]);
    char go = 0;
    ssize_t got = ::read(started[0], &go, 1);
    ::close(started[0]);
    if (got != 1) {
      ::kill(child, SIGKILL);
      ::waitpid(child, nullptr, 0);
    }
    ASSERT_EQ(got, 1) << "round " << round << ": the writer stopped before its second write";
    ::usleep(static_cast<useconds_t>(2000 + round * 1500));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    engine::FilePreferences p(path);
    ASSERT_TRUE(p.openProblem().empty()) << "round " << round << ": " << p.openProblem();
  }
  engine::FilePreferences p(path);
  EXPECT_GT(p.GetInt("counter", -1), 0);
}

TEST_F(PreferencesTest, AnUnreadableStoreThatCannotBeMovedAsideIsNeverWrittenOver) {
  // Room for the name itself but not for ".unreadable-1" after it.
  std::string longPath = (dir / (std::string(245, 'p') + ".json")).string();
  const std::string broken = "{ not json";
  std::ofstream(longPath) << broken;
  engine::FilePreferences p(longPath);
  EXPECT_NE(p.openProblem().find("nor move them aside"), std::string::npos) << p.openProblem();
  EXPECT_EQ(p.GetInt("ztset", 0), 0);
  p.SetInt("ztset", 1);
  EXPECT_FALSE(p.lastWriteOk());
  EXPECT_EQ(p.GetInt("ztset", 0), 1);  // the session goes on in memory
  std::stringstream kept;
  kept << std::ifstream(longPath).rdbuf();
  EXPECT_EQ(kept.str(), broken);
}

TEST_F(PreferencesTest, AFailedWriteIsReportedAndKeepsTheValueInMemory) {
  std::string blocked = (dir / "no-such-dir-file").string();
  fs::create_directories(blocked + ".tmp");  // the temporary file cannot be made
  engine::FilePreferences p(blocked);
  p.SetInt("ztset", 1);
  EXPECT_FALSE(p.lastWriteOk());
  EXPECT_EQ(p.GetInt("ztset", 0), 1);
}

}  // namespace
