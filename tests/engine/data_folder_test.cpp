// The data folder's guards: one game per folder, the failed-save notice told once, files
// that are replaced and never written through, and a cache folder of our own.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "engine/atomic_file.h"
#include "engine/cache_folder.h"
#include "engine/data_folder_lock.h"
#include "engine/save_monitor.h"

namespace {

namespace fs = std::filesystem;

// Each test works in a directory of its own, named by process id and test name, so that test
// processes running side by side do not share files. It is removed before the test as well as
// after, since a reused process id could meet the leftovers of a run that never reached TearDown.
class DataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("tolvarin-folder-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  // Copies the whole file through its stream buffer. A missing file gives an empty string, the
  // same as an empty one, so compare against known text.
  static std::string Read(const fs::path& p) {
    std::stringstream s;
    s << std::ifstream(p).rdbuf();
    return s.str();
  }
  fs::path dir;
};

TEST_F(DataFolderTest, OneLockPerFolderUntilItsHolderLetsGo) {
  using Result = engine::DataFolderLock::Result;
  std::unique_ptr<engine::DataFolderLock> first, second;
  std::string why;
  EXPECT_EQ(engine::DataFolderLock::Acquire(dir.string(), &first, &why), Result::Held);
  // Another open of the folder is another holder, as a second process would be.
  EXPECT_EQ(engine::DataFolderLock::Acquire(dir.string(), &second, &why), Result::Taken);
  EXPECT_EQ(second, nullptr);
  // This folder is never created, so the lock fails for a reason other than a holder, and why must
  // then carry text.
  EXPECT_EQ(engine::DataFolderLock::Acquire((dir / "other").string(), &second, &why), Result::Unavailable);
  EXPECT_FALSE(why.empty());
  // Destroying the holder is what gives the lock up.
  first.reset();
  EXPECT_EQ(engine::DataFolderLock::Acquire(dir.string(), &second, &why), Result::Held);
}

TEST_F(DataFolderTest, FailedSavesAreToldOncePerSpellOfFailures) {
  std::vector<std::string> lines;
  int notices = 0;
  engine::SaveMonitor monitor("/data", [&](const std::string& l) { lines.push_back(l); }, [&] { ++notices; });
  monitor.Report(true, "");
  monitor.Report(false, "No space left on device");
  monitor.Report(false, "No space left on device");
  monitor.Report(false, "Read-only file system");
  EXPECT_TRUE(monitor.failing());
  // Of the four reports the success is silent, the first failure is told, and the two after it add
  // nothing, even the one with a different reason.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(notices, 1);
  EXPECT_NE(lines[0].find("/data: No space left on device"), std::string::npos) << lines[0];
  // A write that gets through ends the spell; the next failure is news again.
  monitor.Report(true, "");
  EXPECT_FALSE(monitor.failing());
  monitor.Report(false, "Read-only file system");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(notices, 2);
  EXPECT_NE(lines[1].find("Read-only file system"), std::string::npos);

  // A second monitor feeds the same list, so its line is the third. FolderFailed already opens the
  // spell, and the Report after it stays quiet.
  engine::SaveMonitor folder("/data", [&](const std::string& l) { lines.push_back(l); }, [&] { ++notices; });
  folder.FolderFailed("Not a directory");
  folder.Report(false, "Not a directory");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[2].find("cannot make the data folder /data: Not a directory"), std::string::npos) << lines[2];
}

TEST_F(DataFolderTest, AWriteReplacesALinkAndNeverWritesThroughIt) {
  fs::path victim = dir / "victim";
  std::ofstream(victim) << "precious";
  fs::path target = dir / "shared img.png";
  fs::create_symlink(victim, target);
  std::string why;
  // Opening target for writing would follow the link and overwrite victim. Putting a finished file
  // in the link's place leaves victim alone.
  ASSERT_TRUE(engine::WriteFileAtomically(target.string(), "picture", &why)) << why;
  EXPECT_EQ(Read(victim), "precious");
  EXPECT_FALSE(fs::is_symlink(target));
  EXPECT_EQ(Read(target), "picture");
  // Nothing but the two files is left.
  int files = 0;
  // is_regular_file follows links, but target is a plain file by now; a leftover temporary file
  // would make the count three.
  for (const auto& e : fs::directory_iterator(dir)) files += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 2);
}

TEST_F(DataFolderTest, AFailedWriteSaysWhyAndLeavesTheOldFile) {
  fs::path file = dir / "store.json";
  std::ofstream(file) << "old";
  fs::create_directories(dir / "sub.json");
  std::string why;
  // The file's place is taken by a folder: the rename cannot replace it.
  EXPECT_FALSE(engine::WriteFileAtomically((dir / "sub.json").string(), "new", &why));
  EXPECT_FALSE(why.empty());
  EXPECT_EQ(Read(file), "old");
  for (const auto& e : fs::directory_iterator(dir)) {
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
  }
}

TEST_F(DataFolderTest, TheCacheFolderComesFromXdgThenHomeElseAPrivateNewOne) {
  // Copies the value, because a later setenv may invalidate the pointer getenv gave, and keeps an
  // unset variable apart from one set to nothing.
  auto keep = [](const char* name) -> std::optional<std::string> {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  auto xdg = keep("XDG_CACHE_HOME"), home = keep("HOME"), tmp = keep("TMPDIR");
  auto restore = [](const char* name, const std::optional<std::string>& v) {
    if (v) setenv(name, v->c_str(), 1); else unsetenv(name);
  };
  std::string why;
  setenv("XDG_CACHE_HOME", (dir / "xdg").c_str(), 1);
  setenv("HOME", (dir / "home").c_str(), 1);
  EXPECT_EQ(engine::CacheFolder::Locate("tolvarin", &why), (dir / "xdg" / "tolvarin").string());
  struct stat st {};
  ASSERT_EQ(::stat((dir / "xdg" / "tolvarin").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  setenv("XDG_CACHE_HOME", "relative/cache", 1);  // not absolute: ignored
  EXPECT_EQ(engine::CacheFolder::Locate("tolvarin", &why), (dir / "home" / ".cache" / "tolvarin").string());
  unsetenv("XDG_CACHE_HOME");
  unsetenv("HOME");
  setenv("TMPDIR", dir.c_str(), 1);
  std::string made = engine::CacheFolder::Locate("tolvarin", &why);
  // The environment belongs to the whole process, so it is put back before the checks on made,
  // where a failed ASSERT leaves the test at once.
  restore("XDG_CACHE_HOME", xdg);
  restore("HOME", home);
  restore("TMPDIR", tmp);
  ASSERT_FALSE(made.empty()) << why;
  EXPECT_NE(made, (dir / "tolvarin").string());  // never a name fixed in advance
  // lstat does not follow links, so a link to a directory would fail the S_ISDIR check.
  ASSERT_EQ(::lstat(made.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(st.st_uid, ::getuid());
  fs::remove_all(made);
}

}  // namespace
