// The writer of saved files: the newest snapshot of a file wins, nothing older is written
// after it, everything handed over is on the disk once Flush or the destructor returns,
// and a write that fails comes back as a failure.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/save_writer.h"

namespace {

namespace fs = std::filesystem;
using engine::SaveWriter;

class SaveWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("tolvarin-save-writer-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    path = (dir / "store.json").string();
  }
  void TearDown() override { fs::remove_all(dir); }
  static std::string Read(const std::string& file) {
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    return text.str();
  }
  fs::path dir;
  std::string path;
};

TEST_F(SaveWriterTest, OnlyTheNewestWaitingSnapshotIsWritten) {
  SaveWriter writer(path);
  writer.Hold(true);
  EXPECT_EQ(writer.Write("first"), 1u);
  EXPECT_EQ(writer.Write("second"), 2u);
  EXPECT_EQ(writer.Write("third"), 3u);
  EXPECT_FALSE(fs::exists(path));
  writer.Hold(false);
  writer.Flush();
  EXPECT_EQ(Read(path), "third");
  const std::vector<SaveWriter::Outcome> outcomes = writer.TakeOutcomes();
  ASSERT_EQ(outcomes.size(), 1u) << "a replaced snapshot was written";
  EXPECT_EQ(outcomes[0].snapshot, 3u);
  EXPECT_TRUE(outcomes[0].ok);
  EXPECT_TRUE(writer.TakeOutcomes().empty());
}

// However the writer's thread and the owner meet, writes come in the order handed over
// and the last file on the disk is the last snapshot.
TEST_F(SaveWriterTest, SnapshotsHandedOverQuicklyEndWithTheNewest) {
  SaveWriter writer(path);
  constexpr int kSnapshots = 300;
  for (int i = 1; i <= kSnapshots; ++i) writer.Write("snapshot " + std::to_string(i));
  writer.Flush();
  EXPECT_EQ(Read(path), "snapshot " + std::to_string(kSnapshots));
  const std::vector<SaveWriter::Outcome> outcomes = writer.TakeOutcomes();
  ASSERT_FALSE(outcomes.empty());
  for (size_t i = 1; i < outcomes.size(); ++i) {
    EXPECT_LT(outcomes[i - 1].snapshot, outcomes[i].snapshot) << "an older snapshot was written after a newer";
  }
  EXPECT_EQ(outcomes.back().snapshot, static_cast<uint64_t>(kSnapshots));
  // No temporary file is left beside it.
  for (const auto& e : fs::directory_iterator(dir)) EXPECT_EQ(e.path().filename(), "store.json");
}

TEST_F(SaveWriterTest, FlushAndTheDestructorWriteWhatIsWaiting) {
  {
    SaveWriter writer(path);
    writer.Write("one");
    writer.Flush();
    EXPECT_EQ(Read(path), "one");
    writer.Hold(true);  // even a held writer: the last snapshot must not be lost
    writer.Write("two");
    writer.Flush();
    EXPECT_EQ(Read(path), "two");
    writer.Hold(true);
    writer.Write("three");
  }
  EXPECT_EQ(Read(path), "three");
}

TEST_F(SaveWriterTest, AFailedWriteComesBackAsAFailureAndTheNextTriesAgain) {
  std::ofstream(dir / "a-file") << "x";
  const std::string blocked = (dir / "a-file" / "store.json").string();  // its folder is a file
  SaveWriter writer(blocked);
  writer.Write("lost");
  writer.Flush();
  std::vector<SaveWriter::Outcome> outcomes = writer.TakeOutcomes();
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_FALSE(outcomes[0].ok);
  EXPECT_EQ(outcomes[0].why, "Not a directory");
  fs::remove(dir / "a-file");
  writer.Write("kept");
  writer.Flush();
  outcomes = writer.TakeOutcomes();
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_TRUE(outcomes[0].ok) << outcomes[0].why;
  EXPECT_EQ(Read(blocked), "kept");
}

}  // namespace
