/*
 * Runs engine::FilePreferences against real files to check what reaches the disk, what stays in
 * memory and what is reported when either goes wrong. Values are set on one store and usually read
 * back through a second one opened on the same path, so that the file and not the first store's
 * memory is tested. Some tests fork: one kills a writer in the middle of its work, another needs
 * the id of a process that has ended. Changes are written at EndFrame or Flush, and their outcome
 * comes back through a callback or lastWriteOk.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <thread>
#include <vector>

#include "engine/file_preferences.h"

namespace {

namespace fs = std::filesystem;

// Gives each test an empty directory, named by process id and test name, and the path of a store
// in it that does not exist yet.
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
    // This store closes before the next one opens the file. No EndFrame or Flush is called, so
    // closing it has to write the pending values.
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
  // Exact equality is meant: the text in the file must carry enough digits to give back the same
  // float.
  EXPECT_EQ(p.GetFloat("tops2", 0.0f), 123.4567f);  // bit for bit
  EXPECT_EQ(p.GetFloat("brp2", 0.0f), 0.05f);
  EXPECT_EQ(p.GetFloat("ztset", -1.0f), -1.0f);  // an int is not a float
  EXPECT_EQ(p.GetInt("tops2", -1), -1);
  EXPECT_FALSE(p.HasKey("tm_clear"));
}

TEST_F(PreferencesTest, UnreadableStoreIsSetAsideAndTheGameStartsOnDefaults) {
  // Different ways to be unreadable: bad syntax, a valid document that is not an object, a number
  // beyond a double, and a byte that UTF-8 never contains.
  const std::string cases[] = {"{ not json", "[1, 2, 3]", "1e400", std::string("{\"ints\": \xff}"), ""};
  int n = 0;
  for (const std::string& broken : cases) {
    SCOPED_TRACE(broken);
    ++n;
    std::ofstream(path) << broken;
    engine::FilePreferences p(path);
    EXPECT_NE(p.openProblem().find(path), std::string::npos);
    EXPECT_EQ(p.GetInt("ztset", 0), 0);
    // The files set aside earlier stay in the directory, so the number goes up with each case: the
    // third ends in ".unreadable-3".
    std::string aside = path + ".unreadable-" + std::to_string(n);
    ASSERT_TRUE(fs::exists(aside)) << p.openProblem();
    std::stringstream kept;
    kept << std::ifstream(aside).rdbuf();
    EXPECT_EQ(kept.str(), broken);  // nothing of the old data is lost
    EXPECT_FALSE(fs::exists(path));
    p.SetInt("ztset", 1);
    EXPECT_TRUE(p.lastWriteOk());
    EXPECT_TRUE(engine::FilePreferences(path).openProblem().empty());
    EXPECT_EQ(engine::FilePreferences(path).GetInt("ztset", 0), 1);
    fs::remove(path);
  }
}

TEST_F(PreferencesTest, AWriterKilledMidWriteLeavesTheOldOrTheNewStoreNeverABrokenOne) {
  // The rounds share one path, so each writer starts from what the last killed one left. The wait
  // before the kill grows from 2 ms to 30.5 ms, to hit different moments of a write.
  for (int round = 0; round < 20; ++round) {
    // The writer says when its second counter is stored, so the kill always lands in the
    // middle of writing however slowly a busy machine starts it.
    int started[2];
    ASSERT_EQ(::pipe(started), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child never leaves this block, so it cannot run the parent's checks or TearDown.
    if (child == 0) {
      ::close(started[0]);
      engine::FilePreferences p(path);
      // A frame's changes each time, as the game makes them: written on the store's thread.
      for (int i = 0;; ++i) {
        p.SetInt("counter", i);
        p.EndFrame();
        // Waiting for the second counter means the stored value is at least 1, which the check for
        // more than 0 after the last round relies on.
        if (i == 1) {
          p.Flush();
          char go = 1;
          if (::write(started[1], &go, 1) != 1) ::_exit(1);
        }
        // Fifty keys used in turn make the store larger without letting it grow for ever.
        p.SetFloat("padding" + std::to_string(i % 50), static_cast<float>(i));
        p.EndFrame();
      }
    }
    ::close(started[1]);
    char go = 0;
    // The parent has closed its own copy of the write end, so if the child dies early this read
    // returns 0 instead of waiting for ever.
    ssize_t got = ::read(started[0], &go, 1);
    ::close(started[0]);
    // Kill and reap first: the ASSERT below returns from the test and would leave the child
    // running.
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

// The file name has 245 + 5 = 250 characters, and the 13 of the suffix bring it to 263, over the
// usual limit of 255.
TEST_F(PreferencesTest, AnUnreadableStoreThatCannotBeMovedAsideIsNeverWrittenOver) {
  // Room for the name itself but not for ".unreadable-1" after it.
  std::string longPath = (dir / (std::string(245, 'p') + ".json")).string();
  const std::string broken = "{ not json";
  std::ofstream(longPath) << broken;
  engine::FilePreferences p(longPath);
  EXPECT_NE(p.openProblem().find("nor move it aside"), std::string::npos) << p.openProblem();
  EXPECT_EQ(p.GetInt("ztset", 0), 0);
  p.SetInt("ztset", 1);
  // The setter itself returns nothing, so the refusal shows only here; the file is compared below.
  EXPECT_FALSE(p.lastWriteOk());
  EXPECT_EQ(p.GetInt("ztset", 0), 1);  // the session goes on in memory
  std::stringstream kept;
  kept << std::ifstream(longPath).rdbuf();
  EXPECT_EQ(kept.str(), broken);
}

TEST_F(PreferencesTest, AFailedWriteIsReportedAndKeepsTheValueInMemory) {
  std::ofstream(dir / "a-file") << "x";
  std::string blocked = (dir / "a-file" / "preferences.json").string();  // its folder is a file
  std::vector<std::pair<bool, std::string>> reports;
  engine::FilePreferences p(blocked, [&](bool ok, const std::string& why) { reports.emplace_back(ok, why); });
  p.SetInt("ztset", 1);
  EXPECT_FALSE(p.lastWriteOk());
  EXPECT_EQ(p.GetInt("ztset", 0), 1);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_FALSE(reports[0].first);
  EXPECT_EQ(reports[0].second, "Not a directory");
  // Every write tries again.
  fs::remove(dir / "a-file");
  fs::create_directories(dir / "a-file");
  p.SetInt("ztset", 2);
  EXPECT_TRUE(p.lastWriteOk());
  EXPECT_EQ(engine::FilePreferences(blocked).GetInt("ztset", 0), 2);
}

// A frame's changes go out as one write at its end, off the game thread; how it went is
// told on the thread that ends a later frame, and a failure is never told as success.
TEST_F(PreferencesTest, AFramesChangesAreOneWriteToldOnTheGamesThread) {
  std::ofstream(dir / "a-file") << "x";
  struct Case {
    const char* name;
    std::string file;
    bool ok;
    std::string why;
  };
  const Case cases[] = {
      {"written", path, true, ""},
      {"its folder is a file", (dir / "a-file" / "preferences.json").string(), false, "Not a directory"},
  };
  // The two cases use different files, so the second does not see what the first wrote.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    struct Report {
      bool ok;
      std::string why;
      std::thread::id on;
    };
    std::vector<Report> reports;
    engine::FilePreferences p(c.file, [&](bool ok, const std::string& why) {
      // Keeps the thread the callback ran on, to compare with the test's own thread below.
      reports.push_back({ok, why, std::this_thread::get_id()});
    });
    p.SetInt("ztset", 1);
    p.SetFloat("brp2", 0.05f);
    p.SetFloat("tops2", 42.5f);
    EXPECT_FALSE(fs::exists(c.file)) << "written before the frame ended";
    p.EndFrame();
    // Polls for up to about 20 seconds. These frames change nothing; ending them only gives the
    // store a chance to hand over the report.
    for (int i = 0; i < 20000 && reports.empty(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      p.EndFrame();
    }
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].ok, c.ok);
    EXPECT_EQ(reports[0].why, c.why);
    EXPECT_EQ(reports[0].on, std::this_thread::get_id());
    EXPECT_EQ(p.lastWriteOk(), c.ok);
    EXPECT_EQ(reports.size(), 1u) << "nothing new was written";
    EXPECT_EQ(p.GetFloat("tops2", 0.0f), 42.5f);
    if (c.ok) {
      engine::FilePreferences again(c.file);
      EXPECT_EQ(again.GetInt("ztset", 0), 1);
      EXPECT_EQ(again.GetFloat("brp2", 0.0f), 0.05f);
      EXPECT_EQ(again.GetFloat("tops2", 0.0f), 42.5f);
    }
  }
}

// A bad entry costs that entry only: it reads as its default, the rest stays, the file
// as it was is kept aside, and the next start reads the store without complaint.
TEST_F(PreferencesTest, ABadEntryCostsThatEntryOnly) {
  struct Case {
    const char* what;
    std::string text;
    std::string badKey;
  };
  // 1e39 fits a double but not a float, whose largest value is about 3.4e38. 4294967297 is 2^32 +
  // 1 and would turn into a believable 1 if it were cut to 32 bits.
  const Case cases[] = {
      {"float beyond a float", R"({"ints": {"ztset": 1}, "floats": {"brp2": 0.05, "tops2": 1e39}})", "tops2"},
      {"float as text", R"({"ints": {"ztset": 1}, "floats": {"brp2": 0.05, "tops2": "fast"}})", "tops2"},
      {"int beyond 32 bits", R"({"ints": {"ztset": 1, "tm_clear": 4294967297}, "floats": {"brp2": 0.05}})", "tm_clear"},
      {"int as a fraction", R"({"ints": {"ztset": 1, "tm_clear": 0.5}, "floats": {"brp2": 0.05}})", "tm_clear"},
      {"ints not an object", R"({"ints": [1], "floats": {"brp2": 0.05}})", "ints"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starting from an empty directory keeps the number of the file set aside at 1 in every case.
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(path) << c.text;
    {
      engine::FilePreferences p(path);
      EXPECT_NE(p.openProblem().find(c.badKey), std::string::npos) << p.openProblem();
      EXPECT_EQ(p.GetInt(c.badKey, -7), -7);
      EXPECT_EQ(p.GetFloat(c.badKey, -7.0f), -7.0f);
      EXPECT_EQ(p.GetFloat("brp2", 0.0f), 0.05f);
      // The case whose ints are not an object has no ztset to keep.
      if (c.text.find(R"("ztset": 1)") != std::string::npos) {
        EXPECT_EQ(p.GetInt("ztset", 0), 1);
      }
    }
    std::stringstream kept;
    kept << std::ifstream(path + ".unreadable-1").rdbuf();
    EXPECT_EQ(kept.str(), c.text);
    // Nothing was set above, so the store must have been rewritten without the bad entry by the
    // time it closed, or this opening would complain again.
    engine::FilePreferences again(path);
    EXPECT_TRUE(again.openProblem().empty()) << again.openProblem();
    EXPECT_EQ(again.GetFloat("brp2", 0.0f), 0.05f);
  }
}

TEST_F(PreferencesTest, AFloatThatCannotBeWrittenIsRefusedWhenSet) {
  engine::FilePreferences p(path);
  p.SetFloat("tops2", 42.5f);
  // JSON has no number for infinity or NaN. Each is dropped and the earlier 42.5 stays.
  for (float bad : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                    std::numeric_limits<float>::quiet_NaN()}) {
    p.SetFloat("tops2", bad);
    EXPECT_EQ(p.GetFloat("tops2", 0.0f), 42.5f);
  }
  // The largest finite float is still accepted and must survive the trip through the file.
  p.SetFloat("tops2", std::numeric_limits<float>::max());
  ASSERT_TRUE(p.lastWriteOk());
  engine::FilePreferences again(path);
  EXPECT_TRUE(again.openProblem().empty()) << again.openProblem();
  EXPECT_EQ(again.GetFloat("tops2", 0.0f), std::numeric_limits<float>::max());
}

// Leftovers of a writer killed mid-write go when the store opens; a running one's stay.
TEST_F(PreferencesTest, StaleTemporaryFilesOfOursGoWhenTheStoreOpens) {
  // A child that has ended and been reaped supplies the id of a process that no longer runs.
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(0);
  ::waitpid(child, nullptr, 0);
  const std::string gone = path + ".tmp." + std::to_string(child) + ".0";
  const std::string old = path + ".tmp";
  const std::string running = path + ".tmp.1.0";  // init never exits
  const std::string other = (dir / "notes.tmp.5.0").string();
  for (const std::string& f : {gone, old, running, other}) std::ofstream(f) << "half";
  engine::FilePreferences p(path);
  EXPECT_FALSE(fs::exists(gone));
  EXPECT_FALSE(fs::exists(old));
  EXPECT_TRUE(fs::exists(running));
  EXPECT_TRUE(fs::exists(other));
  p.SetInt("ztset", 1);
  p.Flush();
  int files = 0;
  // rfind with position 0 matches only at the start of the name, so notes.tmp.5.0 is not counted.
  for (const auto& e : fs::directory_iterator(dir)) files += e.path().filename().string().rfind("preferences.json.tmp.", 0) == 0;
  EXPECT_EQ(files, 1);  // only the running one's; a write leaves none of its own
}

}  // namespace
