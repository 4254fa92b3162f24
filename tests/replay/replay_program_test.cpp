// The two programs' --replay as a player meets it: a recording cut off by a kill plays
// what it holds and then says so with an exit status of its own; anything that is not a
// regular file of a sane size is refused with one line, at once; and a replay runs beside
// the game on the same data folder without touching it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/data_folder_lock.h"
#include "engine/replay/replay_data.h"
#include "engine/replay/replay_file.h"
#include "tests/common/temp_dir.h"

namespace {

struct Ran {
  int code = -1;
  std::string out, err;
};

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A bounded wait: a program that blocks on its input fails the test instead of hanging it.
Ran Launch(const std::string& dir, const std::string& command) {
  const std::string out = dir + "/out.txt", err = dir + "/err.txt";
  int status = std::system(("timeout 60 " + command + " >'" + out + "' 2>'" + err + "'").c_str());
  Ran r;
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = Slurp(out);
  r.err = Slurp(err);
  return r;
}

std::string Tolvarin(const std::string& args) { return std::string("'") + TOLVARIN_EXE + "' " + args; }
std::string Sim(const std::string& args) { return std::string("'") + TOLVARIN_SIM_EXE + "' " + args; }

class ReplayProgram : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new std::string(testutil::FreshTempDir("tolvarin-replay-program-", "suite"));
    Ran r = Launch(*dir_, Tolvarin("--data-dir '" + *dir_ + "/rec-data' --seed 9 --frames 150 --record '" + *dir_ +
                                "/whole.trp'"));
    ASSERT_EQ(r.code, 0) << r.err;
    summary_ = new std::string(r.out.substr(r.out.find(": ") + 2));
  }
  static std::string* dir_;
  static std::string* summary_;
};
std::string* ReplayProgram::dir_ = nullptr;
std::string* ReplayProgram::summary_ = nullptr;

TEST_F(ReplayProgram, ACutRecordingPlaysWhatItHoldsThenSaysWhereItWasCut) {
  const std::string whole = Slurp(*dir_ + "/whole.trp");
  // Chunk edges, from the lengths: a kill between two chunks leaves a file that ends on one.
  std::vector<size_t> ends;
  for (size_t at = 12; at + 4 <= whole.size();) {
    const auto* b = reinterpret_cast<const uint8_t*>(whole.data() + at);
    at += 9 + (b[0] | b[1] << 8 | b[2] << 16 | static_cast<size_t>(b[3]) << 24);
    ends.push_back(at);
  }
  ASSERT_EQ(ends.back(), whole.size());
  // The header, five chunks of 30 frames, and the last one with the closing record only.
  ASSERT_EQ(ends.size(), 7u);
  struct Case {
    size_t bytes;
    int frames;
  };
  const Case cases[] = {{ends[2], 60}, {ends[2] + 7, 60}, {ends[5], 150}, {ends[0], 0}};
  for (const Case& c : cases) {
    const std::string cut = *dir_ + "/cut.trp";
    std::ofstream(cut, std::ios::binary | std::ios::trunc).write(whole.data(), static_cast<std::streamsize>(c.bytes));
    const std::string says = cut + ": the recording was cut off after frame " + std::to_string(c.frames);
    for (const bool sim : {false, true}) {
      Ran r = Launch(*dir_, sim ? Sim("--replay '" + cut + "'") : Tolvarin("--replay '" + cut + "'"));
      EXPECT_EQ(r.code, engine::ReplayFile::kCutOffStatus) << c.bytes << (sim ? " sim " : " ") << r.err;
      EXPECT_EQ(r.out.rfind("replayed " + std::to_string(c.frames) + " of " + std::to_string(c.frames) + " frames: ", 0), 0u)
          << r.out;
      EXPECT_EQ(r.err.rfind((sim ? "tolvarin-sim: " : "tolvarin: ") + says, 0), 0u) << r.err;
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
  }
  // The whole file still ends quietly on its digest.
  Ran r = Launch(*dir_, Sim("--replay '" + *dir_ + "/whole.trp'"));
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "replayed 150 of 150 frames: " + *summary_);
}

TEST_F(ReplayProgram, AnythingButARegularFileOfSaneSizeIsRefusedAtOnceWithOneLine) {
  const std::string d = *dir_ + "/special";
  std::filesystem::create_directories(d + "/folder.trp");
  ASSERT_EQ(::mkfifo((d + "/fifo.trp").c_str(), 0600), 0);
  std::ofstream(d + "/huge.trp").put('T');
  // Sparse: it claims the size without taking the disk.
  ASSERT_EQ(::truncate((d + "/huge.trp").c_str(), static_cast<off_t>(engine::kReplayMaxFile + 1)), 0);
  std::filesystem::create_symlink(d + "/fifo.trp", d + "/link.trp");
  struct Case {
    std::string path, why;
  };
  const Case cases[] = {
      {d + "/folder.trp", "not a regular file but a folder"},
      {d + "/fifo.trp", "not a regular file but a FIFO"},
      {d + "/link.trp", "not a regular file but a FIFO"},
      {"/dev/zero", "not a regular file but a device"},
      {d + "/huge.trp", "larger than 128 MiB"},
      {d + "/missing.trp", "cannot be opened: No such file or directory"},
  };
  for (const Case& c : cases) {
    for (const bool sim : {false, true}) {
      Ran r = Launch(*dir_, sim ? Sim("--replay '" + c.path + "'") : Tolvarin("--replay '" + c.path + "'"));
      EXPECT_EQ(r.code, 1) << c.path;
      EXPECT_EQ(r.err, std::string(sim ? "tolvarin-sim: " : "tolvarin: ") + c.path + ": cannot read the replay: " +
                           c.why + "\n");
      EXPECT_EQ(r.out, "");
    }
  }
}

TEST_F(ReplayProgram, AReplayLeavesTheDataFolderAloneAndRunsBesideTheGameThatHoldsIt) {
  const std::string data = *dir_ + "/held";
  std::filesystem::create_directories(data);
  // A damaged store the game itself would set aside: a replay must not.
  std::ofstream(data + "/preferences.json") << "{ not json";
  std::unique_ptr<engine::DataFolderLock> lock;
  std::string why;
  ASSERT_EQ(engine::DataFolderLock::Acquire(data, &lock, &why), engine::DataFolderLock::Result::Held) << why;
  Ran r = Launch(*dir_, Tolvarin("--data-dir '" + data + "' --replay '" + *dir_ + "/whole.trp'"));
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "replayed 150 of 150 frames: " + *summary_);
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(data)) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"preferences.json"});
  EXPECT_EQ(Slurp(data + "/preferences.json"), "{ not json");
}

}  // namespace
