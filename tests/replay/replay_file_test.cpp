// The replay file: what is written reads back the same; a damaged or foreign file gets
// one clear message naming it and what is wrong; a cut-off one reads to its last whole
// chunk.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/replay/replay_file.h"
#include "engine/replay/replay_writer.h"
#include "tests/common/temp_dir.h"

namespace {

using engine::ReplayEvent;
using engine::ReplayFile;
using Kind = engine::ReplayEvent::Kind;

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncating matters because the tests write over the same path again and again: a shorter case
// must not keep the tail of a longer one. The stream closes on return, so the file can be read at
// once.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

ReplayEvent Finger(Kind kind, int id, double x, double y) {
  ReplayEvent e;
  e.kind = kind;
  e.id = id;
  e.x = x;
  e.y = y;
  return e;
}

// Gives each test a fresh directory named after it and one path, path_, which the cases overwrite
// in turn.
class ReplayFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testutil::FreshTempDir("tolvarin-replay-test-", ::testing::UnitTest::GetInstance()->current_test_info()->name());
    path_ = dir_ + "/run.trp";
  }
  // 95 frames: four whole chunks of frames (the last one short) and the end record.
  void WriteSample() {
    engine::ReplayHeader h;
    h.gameVersion = "9.9";
    // Larger than 32 bits can hold, so a seed narrowed on its way through the file would not
    // compare equal.
    h.seed = 1234567890123ull;
    h.scene = "testmode";
    h.language = "ko";
    h.platform = "Android";
    h.screenWidth = 540;
    h.screenHeight = 960;
    h.safeArea = {44, 34};
    h.preferences = {{"version", 1}, {"ints", {{"ztset", 1}}}, {"floats", {{"tops2", 12.5}}}};
    engine::ReplayWriter w;
    ASSERT_TRUE(w.Open(path_, h)) << w.error();
    ReplayEvent legacy;
    legacy.kind = Kind::LegacyRead;
    legacy.text = "tops";
    legacy.x = 3.25;
    // Added before the first BeginFrame, so it belongs to no frame and comes back through
    // legacyReads().
    w.Add(legacy);
    for (int f = 0; f < 95; ++f) {
      // Each frame gets a slightly different length, so the check of frame 94 would notice if
      // frames were lost or shifted.
      w.BeginFrame(1.0f / 60.0f + static_cast<float>(f) * 1e-6f);
      if (f == 3) w.Add(Finger(Kind::FingerDown, 0, -1.5, 2.25));
      if (f == 4) w.Add(Finger(Kind::FingerMove, 0, -1.25, 2.0));
      if (f == 5) w.Add(Finger(Kind::FingerUp, 0, -1.25, 2.0));
      if (f == 6) w.Add({Kind::Back});
      if (f == 7) {
        ReplayEvent tap;
        tap.kind = Kind::ButtonTap;
        tap.text = "gameButton";
        w.Add(tap);
        ReplayEvent done;
        done.kind = Kind::ServiceDone;
        done.id = 2;
        done.value = 1;
        // Frame 7 holds two events, which lets the reading test check that their order is kept.
        w.Add(done);
      }
      if (f == 8) {
        ReplayEvent turned;
        turned.kind = Kind::Layout;
        turned.layout = {{600, 1000}, {0, 20}};
        w.Add(turned);
      }
      // In 95 frames this is true only for frame 59. The value fills all 64 bits, so passing it
      // through a double or a 32-bit number would change it.
      if (f % 60 == 59) {
        ReplayEvent d;
        d.kind = Kind::Digest;
        d.value = 0xfeedfacecafebeefull;
        w.Add(d);
      }
      w.EndFrame();
    }
    // The closing record goes in after the last EndFrame. On reading it sets ended() and
    // endDigest() and adds no event to a frame.
    ReplayEvent end;
    end.kind = Kind::End;
    end.value = 42;
    end.text = "summary";
    w.Add(end);
    ASSERT_TRUE(w.Close()) << w.error();
  }
  // Overwrites path_ with the given bytes, expects the reader to refuse them and hands back its
  // message for an exact comparison.
  std::string Damaged(std::vector<uint8_t> bytes) {
    WriteBytes(path_, bytes);
    ReplayFile f;
    EXPECT_FALSE(f.Read(path_));
    return f.error();
  }
  std::string dir_, path_;
};

TEST_F(ReplayFileTest, ReadsBackWhatWasWritten) {
  WriteSample();
  ReplayFile f;
  ASSERT_TRUE(f.Read(path_)) << f.error();
  EXPECT_EQ(f.notice(), "");
  EXPECT_EQ(f.header().gameVersion, "9.9");
  EXPECT_EQ(f.header().seed, 1234567890123ull);
  EXPECT_EQ(f.header().scene, "testmode");
  EXPECT_EQ(f.header().language, "ko");
  EXPECT_EQ(f.header().platform, "Android");
  EXPECT_EQ(f.header().preferences["floats"]["tops2"], 12.5);
  ASSERT_EQ(f.frames().size(), 95u);
  // Exact equality holds because the same float expression is computed here as in WriteSample.
  EXPECT_EQ(f.frames()[94].dt, 1.0f / 60.0f + 94.0f * 1e-6f);
  ASSERT_EQ(f.frames()[3].events.size(), 1u);
  EXPECT_EQ(f.frames()[3].events[0].kind, Kind::FingerDown);
  EXPECT_EQ(f.frames()[3].events[0].x, -1.5);
  EXPECT_EQ(f.frames()[3].events[0].y, 2.25);
  EXPECT_EQ(f.frames()[5].events[0].kind, Kind::FingerUp);
  EXPECT_EQ(f.frames()[6].events[0].kind, Kind::Back);
  ASSERT_EQ(f.frames()[7].events.size(), 2u);
  EXPECT_EQ(f.frames()[7].events[0].text, "gameButton");
  EXPECT_EQ(f.frames()[7].events[1].id, 2);
  EXPECT_EQ(f.header().safeArea.top, 44);
  EXPECT_EQ(f.header().safeArea.bottom, 34);
  ASSERT_EQ(f.frames()[8].events.size(), 1u);
  EXPECT_EQ(f.frames()[8].events[0].kind, Kind::Layout);
  EXPECT_EQ(f.frames()[8].events[0].layout.screen.width, 600);
  EXPECT_EQ(f.frames()[8].events[0].layout.screen.height, 1000);
  EXPECT_EQ(f.frames()[8].events[0].layout.safe.top, 0);
  EXPECT_EQ(f.frames()[8].events[0].layout.safe.bottom, 20);
  EXPECT_EQ(f.frames()[59].events[0].value, 0xfeedfacecafebeefull);
  ASSERT_EQ(f.legacyReads().size(), 1u);
  EXPECT_EQ(f.legacyReads()[0].x, 3.25);
  EXPECT_TRUE(f.ended());
  EXPECT_EQ(f.endDigest(), 42u);
}

TEST_F(ReplayFileTest, DamagedOrForeignFilesGetOneMessageNamingTheFileAndTheFault) {
  WriteSample();
  const std::vector<uint8_t> good = ReadBytes(path_);
  // The first chunk (the header) starts at byte 12; its length tells where the next is.
  const size_t second = 12 + 9 + (good[12] | good[13] << 8);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    std::string says;
  };
  // Works on a copy, so each case differs from the good file in one byte only.
  auto with = [&](size_t at, uint8_t value) {
    std::vector<uint8_t> b = good;
    b[at] = value;
    return b;
  };
  // Twelve bytes, as long as the magic and the version together, so it is refused for its content
  // and not for being short.
  std::vector<uint8_t> text{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '\n'};
  // Byte 8 is the lowest byte of the version, after eight bytes of magic. Flipping a bit with ^ is
  // certain to change the byte, whatever it held. The byte at second + 3 is the top one of the
  // chunk's length: 0x7f there claims over two billion bytes, which must be reported as impossible
  // and not as a cut-off file. The last case ends two bytes into the header chunk; without a whole
  // header there is nothing to replay, so that is an error and not a notice.
  Case cases[] = {
      {"empty", {}, "not a tolvarin replay (bad magic)"},
      {"foreign", text, "not a tolvarin replay (bad magic)"},
      {"newer", with(8, 7), "made by a newer tolvarin (replay format 7, this one reads format 2)"},
      {"header byte", with(30, static_cast<uint8_t>(good[30] ^ 0x20)), "broken chunk at byte 12 (checksum mismatch)"},
      {"frame byte", with(second + 20, static_cast<uint8_t>(good[second + 20] ^ 1)),
       "broken chunk at byte " + std::to_string(second) + " (checksum mismatch)"},
      {"length", with(second + 3, 0x7f), "broken chunk at byte " + std::to_string(second) + " (impossible length)"},
      {"no header", std::vector<uint8_t>(good.begin(), good.begin() + 14), "cut short before the end of its header"},
  };
  for (const Case& c : cases) {
    std::string error = Damaged(c.bytes);
    EXPECT_EQ(error, path_ + ": " + c.says) << c.name;
  }
  ReplayFile missing;
  EXPECT_FALSE(missing.Read(dir_ + "/nothing.trp"));
  // A file that can't be opened is reported with the system's own reason, apart from the messages
  // about bad content.
  EXPECT_EQ(missing.error(), dir_ + "/nothing.trp: cannot read the replay: cannot be opened: No such file or directory");
}

// A format-1 file: the magic, the version, a header chunk holding `json`, one frame of 1/64 s.
std::vector<uint8_t> Format1File(const std::string& json) {
  std::vector<uint8_t> bytes(engine::kReplayMagic, engine::kReplayMagic + 8);
  // Numbers are stored lowest byte first: 1 becomes 1, 0, 0, 0.
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  // The length counts the payload alone, but the checksum covers the type byte too, so the two are
  // joined before it is computed. Every chunk is therefore its payload plus 4 + 1 + 4 = 9 bytes.
  auto chunk = [&](uint8_t type, const std::vector<uint8_t>& payload) {
    u32(static_cast<uint32_t>(payload.size()));
    std::vector<uint8_t> typed{type};
    typed.insert(typed.end(), payload.begin(), payload.end());
    bytes.insert(bytes.end(), typed.begin(), typed.end());
    u32(engine::ReplayCrc32(typed.data(), typed.size()));
  };
  u32(1);
  chunk('H', std::vector<uint8_t>(json.begin(), json.end()));
  chunk('F', {0, 0, 0, 0, 0, 0, 0, 0, 'f', 0, 0, 0x80, 0x3c});
  return bytes;
}

// Format 1 knew no safe area and no layout records: such a file reads as one without.
TEST_F(ReplayFileTest, AnOlderFormatWithoutTheSafeAreaStillReads) {
  const std::string json =
      R"({"game":"0.1","seed":5,"scene":"testmode","language":"en","platform":"Linux","screen":[540,960],)"
      R"("digestEvery":60,"preferences":{}})";
  WriteBytes(path_, Format1File(json));
  ReplayFile f;
  ASSERT_TRUE(f.Read(path_)) << f.error();
  EXPECT_EQ(f.header().screenWidth, 540);
  EXPECT_EQ(f.header().safeArea.top, 0);
  EXPECT_EQ(f.header().safeArea.bottom, 0);
  ASSERT_EQ(f.frames().size(), 1u);
  // 1/64 is a power of two and exact in a float, so equality can be asked for.
  EXPECT_EQ(f.frames()[0].dt, 1.0f / 64.0f);
}

// A fraction or a number past its type where a whole number belongs is damage, named as
// such; turned into an int as it stood, it had no defined value.
TEST_F(ReplayFileTest, AHeaderNumberThatIsNoWholeNumberIsRefusedNamingIt) {
  // The fields are pieces of JSON text, not numbers, so that fractions and values too big for an
  // int can be put into the header as they stand.
  struct Case {
    const char* seed;
    const char* screen;
    const char* safe;
    const char* every;
    const char* says;
  };
  // Each row spoils one number and keeps the others good, so the message must name that very
  // field. 4294967296 is 2^32, which would turn into 0 if it were cut to 32 bits.
  const Case cases[] = {
      {"5", "[5.55556e+81,960]", "[0,0]", "60", "(screen width is not a whole number in range)"},
      {"5", "[540,960.5]", "[0,0]", "60", "(screen height is not a whole number in range)"},
      {"5", "[540,960]", "[1e300,0]", "60", "(safe area top is not a whole number in range)"},
      {"5", "[540,960]", "[0,-3000000000]", "60", "(safe area bottom is not a whole number in range)"},
      {"5", "[540,960]", "[0,0]", "4294967296", "(digestEvery is not a whole number in range)"},
      {"5", "[540,960]", "[0,0]", "-1", "(digestEvery is not a whole number in range)"},
      {"-5", "[540,960]", "[0,0]", "60", "(seed is not a whole number of 0 or more)"},
      {"5.5", "[540,960]", "[0,0]", "60", "(seed is not a whole number of 0 or more)"},
  };
  for (const Case& c : cases) {
    const std::string json = std::string(R"({"game":"0.1","seed":)") + c.seed +
                             R"(,"scene":"testmode","language":"en","platform":"Linux","screen":)" + c.screen +
                             R"(,"safeArea":)" + c.safe + R"(,"digestEvery":)" + c.every + R"(,"preferences":{}})";
    // The file says format 1 but its header carries a safe area, and the reader is expected to
    // check the numbers in it all the same.
    WriteBytes(path_, Format1File(json));
    ReplayFile f;
    EXPECT_FALSE(f.Read(path_)) << json;
    EXPECT_NE(f.error().find(std::string("broken header at byte 12 ") + c.says), std::string::npos)
        << json << ": " << f.error();
  }
}

// A safe area or a layout no screen can have is refused like any other damage.
TEST_F(ReplayFileTest, ImpossibleLayoutsAreRefusedNamingTheFault) {
  struct Case {
    const char* name;
    engine::SafeArea headerSafe;
    engine::ScreenLayout record;
    std::string says;
  };
  // The first two rows spoil the header's safe area, the others the layout record inside the
  // frame. In the second row each inset fits alone, but 500 + 461 = 961 is one more than the
  // height of 960.
  const Case cases[] = {
      {"negative inset", {-1, 0}, {{540, 960}, {}}, "broken header at byte 12 (impossible safe area)"},
      {"insets past the screen", {500, 461}, {{540, 960}, {}}, "broken header at byte 12 (impossible safe area)"},
      {"no width", {}, {{0, 960}, {}}, "(impossible layout)"},
      {"huge", {}, {{540, 20000}, {}}, "(impossible layout)"},
      {"inset over the height", {}, {{540, 960}, {0, 961}}, "(impossible layout)"},
  };
  for (const Case& c : cases) {
    engine::ReplayHeader h;
    h.scene = "testmode";
    h.screenWidth = 540;
    h.screenHeight = 960;
    h.safeArea = c.headerSafe;
    engine::ReplayWriter w;
    // The writer takes impossible values without complaint; refusing them is left to the reader.
    ASSERT_TRUE(w.Open(path_, h)) << w.error();
    w.BeginFrame(0.016f);
    ReplayEvent e;
    e.kind = Kind::Layout;
    e.layout = c.record;
    w.Add(e);
    ASSERT_TRUE(w.Close());
    ReplayFile f;
    EXPECT_FALSE(f.Read(path_)) << c.name;
    EXPECT_NE(f.error().find(c.says), std::string::npos) << c.name << ": " << f.error();
    // Finding the text at position 0 means the message starts with it: the path first, then what
    // is broken.
    EXPECT_EQ(f.error().rfind(path_ + ": broken ", 0), 0u) << c.name << ": " << f.error();
  }
}

TEST_F(ReplayFileTest, ACutOffFileReadsUpToItsLastWholeChunk) {
  WriteSample();
  const std::vector<uint8_t> good = ReadBytes(path_);
  // Chunk ends, walked from the lengths: a cut anywhere inside a chunk keeps the ones before.
  std::vector<size_t> ends;
  // Starts after the 12 bytes of magic and version and steps over each chunk: its length plus 9
  // bytes for length field, type and checksum. Three of the four length bytes are enough for
  // chunks this small.
  for (size_t at = 12; at < good.size();) {
    at += 9 + (good[at] | good[at + 1] << 8 | good[at + 2] << 16);
    ends.push_back(at);
  }
  ASSERT_EQ(ends.size(), 5u);  // the header and four chunks of frames (30, 30, 30, 5)
  // The frames that survive when chunk k is damaged: 0 for the first chunk of frames, 90 for the
  // last. Entry 0 stands for the header and is not used, as the loop starts at 1.
  const size_t framesBefore[] = {0, 0, 30, 60, 90};
  for (size_t k = 1; k < ends.size(); ++k) {
    // One byte into the chunk, where not even its length is whole, then the middle, then one byte
    // short of its end.
    for (size_t cut : {ends[k - 1] + 1, (ends[k - 1] + ends[k]) / 2, ends[k] - 1}) {
      WriteBytes(path_, std::vector<uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut)));
      ReplayFile f;
      ASSERT_TRUE(f.Read(path_)) << f.error();
      EXPECT_EQ(f.frames().size(), framesBefore[k]) << "cut at " << cut;
      EXPECT_FALSE(f.ended());
      // The notice gives the place where the broken chunk begins, not the place of the cut.
      EXPECT_NE(f.notice().find("cut-off chunk at byte " + std::to_string(ends[k - 1])), std::string::npos) << f.notice();
    }
    // A kill between two chunks leaves whole chunks only: the missing closing record tells.
    WriteBytes(path_, std::vector<uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(ends[k - 1])));
    ReplayFile f;
    ASSERT_TRUE(f.Read(path_)) << f.error();
    EXPECT_FALSE(f.ended());
    // For k = 1 only the header is left, and the notice says "after frame 0".
    EXPECT_EQ(f.notice(), path_ + ": the recording was cut off after frame " + std::to_string(framesBefore[k]));
  }
}

TEST_F(ReplayFileTest, TheSimulatorRefusesABadFileWithOneLineAndNoCrash) {
  // The right magic, format 3 and nothing more: the version has to be judged before the header is
  // looked for, or the message would be about a file cut short.
  WriteBytes(path_, {'T', 'O', 'L', 'V', 'R', 'P', 'L', 'Y', 3, 0, 0, 0});
  std::string err = dir_ + "/err.txt";
  std::string cmd = std::string("'") + TOLVARIN_SIM_EXE + "' --replay '" + path_ + "' 2>'" + err + "' >/dev/null";
  // The command runs through the shell, where a crash shows up as a signal or a code above 128, so
  // exit code 1 means that the program refused the file itself.
  int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  std::ifstream in(err);
  std::stringstream text;
  text << in.rdbuf();
  // Compares all of the error output, so a second line would fail the test too.
  EXPECT_EQ(text.str(), "tolvarin-sim: " + path_ +
                            ": made by a newer tolvarin (replay format 3, this one reads format 2)\n");
}

}  // namespace
