// The real tolvarin_legacy_store program writes files the game's store reads, and turns
// away bad arguments without writing anything.
#include <sys/wait.h>

#include <cstdlib>

#include "engine/services/encrypted_legacy_store.h"
#include "tests/services/legacy_test_support.h"

namespace {

using legacytest::kPassword;
using legacytest::kSalt;
using legacytest::ReadBytes;
using legacytest::TempDir;
using legacytest::WriteBytes;

// Runs the real program through the shell in a temporary folder and checks its exit code, its
// output and the files it leaves. ToolDir prepares the folder with a password file, RunTool runs
// one command there and returns a ToolRun, and OpenWithStore opens a written file with the game's
// store, so the two sides are tested against each other. Output goes to out.txt and err.txt in
// that folder, which the next run there overwrites.
struct ToolRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs the tool in `dir` with `args` (quoted by the caller), stdin from `stdinFile` if given.
ToolRun RunTool(const std::string& dir, const std::string& args, const std::string& stdinFile = "") {
  // args goes in unquoted so the shell splits it into words, while the two paths stand in single
  // quotes and so must not contain one. The cd comes first, so relative names in args and the
  // output files refer to dir.
  std::string cmd = "cd '" + dir + "' && '" + TOLVARIN_LEGACY_STORE_EXE + "' " + args + " >out.txt 2>err.txt";
  // With no input file the tool sees end of input at once and cannot hang waiting on a terminal.
  cmd += stdinFile.empty() ? " </dev/null" : " <'" + stdinFile + "'";
  int status = std::system(cmd.c_str());
  ToolRun r;
  // std::system returns a wait status, not the exit code, so an exit with 2 has to be unpacked by
  // WEXITSTATUS. An abnormal end gives -1, which no test expects.
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = ReadBytes(dir + "/out.txt");
  r.err = ReadBytes(dir + "/err.txt");
  return r;
}

// A folder with the password in pw.txt, ending in a newline as editors leave it.
std::string ToolDir(const std::string& name) {
  std::string dir = TempDir("tool-" + name);
  WriteBytes(dir + "/pw.txt", kPassword + "\n");
  return dir;
}

struct Opened {
  float brp;
  float tops;
  std::vector<std::string> lines;
};

Opened OpenWithStore(const std::string& path) {
  Opened o{};
  engine::EncryptedLegacyStore store(path, [&](const std::string& line) { o.lines.push_back(line); });
  engine::LegacyStore& legacy = store;
  legacy.Initialise(kPassword, kSalt);
  // Here -1 marks a name that is absent or not a number; the tests write no -1 of their own.
  o.brp = legacy.GetFloat("brp", -1.0f);
  o.tops = legacy.GetFloat("tops", -1.0f);
  return o;
}

TEST(LegacyStoreTool, WritesAFileTheGameReadsBack) {
  std::string dir = ToolDir("write");
  ToolRun w = RunTool(dir, "write legacy_prefs.dat --password-file pw.txt --salt '" + kSalt + "' brp=0.05 tops=42.5");
  ASSERT_EQ(w.exitCode, 0) << w.err;
  std::string bytes = ReadBytes(dir + "/legacy_prefs.dat");
  EXPECT_EQ(bytes.find(kPassword), std::string::npos);
  EXPECT_EQ(bytes.find(kSalt), std::string::npos);
  EXPECT_EQ(w.out.find(kPassword), std::string::npos);
  // No --iterations was given, so the file must carry the default count. The blank after the colon
  // is part of the match.
  EXPECT_NE(bytes.find("\"iterations\": " + std::to_string(engine::LegacyStoreFile::kDefaultIterations)),
            std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir + "/legacy_prefs.dat.tmp"));

  Opened o = OpenWithStore(dir + "/legacy_prefs.dat");
  EXPECT_EQ(o.brp, 0.05f);
  EXPECT_EQ(o.tops, 42.5f);
  EXPECT_TRUE(o.lines.empty());

  // Written again, it replaces the file as a whole.
  ToolRun again = RunTool(dir, "write legacy_prefs.dat --password-file pw.txt --salt '" + kSalt + "' brp=1.5");
  ASSERT_EQ(again.exitCode, 0) << again.err;
  o = OpenWithStore(dir + "/legacy_prefs.dat");
  EXPECT_EQ(o.brp, 1.5f);
  // The second write named only brp, so a tops that still read 42.5 would mean the files had been
  // merged.
  EXPECT_EQ(o.tops, -1.0f);
}

TEST(LegacyStoreTool, ReadsWithThePasswordFromStdinAndTheSaltFromAFile) {
  std::string dir = ToolDir("read");
  // The salt file ends as on Windows. Both characters must be dropped, since a later read passes
  // the bare kSalt and still opens the file.
  WriteBytes(dir + "/salt.txt", kSalt + "\r\n");
  ASSERT_EQ(RunTool(dir, "write s.dat --password-file - --salt-file salt.txt --iterations 1000 brp=0.05 tops=-3",
                    dir + "/pw.txt")
                .exitCode,
            0);
  ToolRun all = RunTool(dir, "read s.dat --password-file - --salt-file salt.txt", dir + "/pw.txt");
  EXPECT_EQ(all.exitCode, 0) << all.err;
  EXPECT_EQ(all.out, "brp=0.05\ntops=-3\n");
  ToolRun some = RunTool(dir, "read s.dat --password-file pw.txt --salt '" + kSalt + "' tops nothere");
  EXPECT_EQ(some.exitCode, 1);
  EXPECT_EQ(some.out, "tops=-3\n");
  EXPECT_NE(some.err.find("s.dat: has no value \"nothere\""), std::string::npos) << some.err;

  WriteBytes(dir + "/wrong.txt", "not the password\n");
  ToolRun wrong = RunTool(dir, "read s.dat --password-file wrong.txt --salt-file salt.txt");
  EXPECT_EQ(wrong.exitCode, 1);
  EXPECT_TRUE(wrong.out.empty());
  EXPECT_NE(wrong.err.find("s.dat: does not open with this password and salt"), std::string::npos) << wrong.err;
}

TEST(LegacyStoreTool, TextValuesOnlyWhenAskedAndTheGameReadsThemAsDefaults) {
  std::string dir = ToolDir("text");
  std::string base = "write t.dat --password-file pw.txt --salt '" + kSalt + "' --iterations 1000 ";
  // One value that is no number stops the whole write, though tops is fine, so no file may appear.
  ToolRun refused = RunTool(dir, base + "brp=lots tops=42.5");
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_NE(refused.err.find("brp"), std::string::npos) << refused.err;
  EXPECT_FALSE(std::filesystem::exists(dir + "/t.dat"));

  ToolRun allowed = RunTool(dir, base + "--allow-text brp=lots tops=42.5");
  ASSERT_EQ(allowed.exitCode, 0) << allowed.err;
  Opened o = OpenWithStore(dir + "/t.dat");
  // The text is in the file and the file opens, but GetFloat cannot turn it into a number, so the
  // default comes back with no log line.
  EXPECT_EQ(o.brp, -1.0f);
  EXPECT_EQ(o.tops, 42.5f);
  EXPECT_TRUE(o.lines.empty());
}

TEST(LegacyStoreTool, BadArgumentsExitWithoutWritingOrEchoingThePassword) {
  struct Case {
    const char* args;
    int exitCode;
    const char* said;
  };
  // Exit code 2 is for arguments refused as given, 1 for trouble with a file they name. The
  // --password case spells out kPassword, because the check that it is not echoed would otherwise
  // prove nothing there; the two must change together.
  const std::vector<Case> cases = {
      {"", 2, "no command"},
      {"erase f.dat --password-file pw.txt --salt s", 2, "unknown command"},
      {"write --password-file pw.txt --salt s brp=1", 2, "FILE"},
      {"write f.dat --salt s brp=1", 2, "--password-file is required"},
      {"write f.dat --password Quillmoth-Pw-7c1e93ab --salt s brp=1", 2, "--password-file"},
      {"write f.dat --password-file pw.txt brp=1", 2, "salt"},
      {"write f.dat --password-file pw.txt --salt s --salt-file pw.txt brp=1", 2, "salt"},
      {"write f.dat --password-file - --salt-file - brp=1", 2, "stdin"},
      {"write f.dat --password-file pw.txt --salt s brp", 2, "NAME=VALUE"},
      {"write f.dat --password-file pw.txt --salt s brp=1 brp=2", 2, "twice"},
      {"write f.dat --password-file pw.txt --salt s =1", 2, "name"},
      {"write f.dat --password-file pw.txt --salt s --iterations 10 brp=1", 2, "--iterations"},
      {"write f.dat --password-file pw.txt --salt s --iterations lots brp=1", 2, "--iterations"},
      {"write f.dat --password-file pw.txt --salt s --frobnicate brp=1", 2, "--frobnicate"},
      {"write f.dat --password-file nothere.txt --salt s brp=1", 1, "nothere.txt"},
      {"write f.dat --password-file empty.txt --salt s brp=1", 1, "empty"},
      {"write nofolder/f.dat --password-file pw.txt --salt s --iterations 1000 brp=1", 1, "nofolder/f.dat"},
      {"read f.dat --password-file pw.txt --salt s", 1, "f.dat: cannot be opened"},
  };
  std::string dir = ToolDir("badargs");
  // Just a newline: with the line ending dropped, an empty password is left.
  WriteBytes(dir + "/empty.txt", "\n");
  for (const Case& c : cases) {
    ToolRun r = RunTool(dir, c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args << "\n" << r.err;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << c.args << "\n" << r.err;
    EXPECT_EQ(r.err.find(kPassword), std::string::npos) << c.args;
    EXPECT_FALSE(std::filesystem::exists(dir + "/f.dat")) << c.args;
  }
  ToolRun help = RunTool(dir, "--help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("process lists"), std::string::npos);
}

}  // namespace
