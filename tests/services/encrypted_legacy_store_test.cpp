// The legacy store as the carry-over sees it: through engine::LegacyStore, on real files.
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/services/encrypted_legacy_store.h"
#include "tests/services/legacy_test_support.h"

namespace {

using legacytest::kPassword;
using legacytest::kSalt;
using legacytest::ReadBytes;
using legacytest::SealedText;
using legacytest::TempDir;
using legacytest::WriteBytes;

// Seals named texts into store files, opens them through the store and compares the floats that
// come back. A reading test puts a file in a temporary folder, wraps it in a LoggedStore, calls
// Initialise with password and salt, then checks GetFloat and the kept log lines. A good or absent
// file logs nothing; one that cannot be opened logs one line and yields the caller's default.
// kDefault equals none of the sealed values, so a fallback cannot pass for a value read. The
// LegacyStoreFile tests look at sealed text and refused input instead.
constexpr float kDefault = -1234.5f;

// A store on `path` that keeps its log lines.
struct LoggedStore {
  // The log callback holds this object's address, so a LoggedStore must stay where it was built: a
  // copy's store would still append to the first object's lines.
  explicit LoggedStore(const std::string& path, const std::string& cryptoLibrary = engine::CryptoLibrary::kSystemName)
      : store(path, [this](const std::string& line) { lines.push_back(line); }, cryptoLibrary) {}
  engine::LegacyStore& legacy() { return store; }
  // Declared before store, so it is built first and destroyed last, and a line logged while the
  // store is built or torn down still has a live vector to go to.
  std::vector<std::string> lines;
  engine::EncryptedLegacyStore store;
};

void ExpectNoSecrets(const std::string& text, const std::string& where) {
  EXPECT_EQ(text.find(kPassword), std::string::npos) << where << " holds the password";
  EXPECT_EQ(text.find(kSalt), std::string::npos) << where << " holds the salt";
}

// The comparison is exact, so each text must become the very float its literal gives. 987654321
// tests the rounding: floats of that size are 64 apart, and the nearest is 987654336.
TEST(EncryptedLegacyStore, WrittenValuesReadBackAsTheirFloats) {
  struct Case {
    const char* text;
    float expected;
  };
  const std::vector<Case> cases = {
      {"0", 0.0f},         {"0.05", 0.05f},    {"42.5", 42.5f},     {"123.4567", 123.4567f},
      {"-17.25", -17.25f}, {"3.0e38", 3.0e38f}, {"1e-30", 1e-30f},  {"987654321", 987654321.0f},
  };
  std::map<std::string, std::string> texts;
  for (size_t i = 0; i < cases.size(); ++i) texts["v" + std::to_string(i)] = cases[i].text;
  std::string path = TempDir("roundtrip") + "/legacy_prefs.dat";
  WriteBytes(path, SealedText(texts));

  LoggedStore s(path);
  s.legacy().Initialise(kPassword, kSalt);
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(s.legacy().GetFloat("v" + std::to_string(i), kDefault), cases[i].expected) << cases[i].text;
  }
  EXPECT_TRUE(s.lines.empty());
}

TEST(EncryptedLegacyStore, TheGamesKeysAndAbsentOnes) {
  std::string path = TempDir("keys") + "/legacy_prefs.dat";
  WriteBytes(path, SealedText({{"brp", "0.05"}, {"tops", "42.5"}}));
  LoggedStore s(path);
  s.legacy().Initialise(kPassword, kSalt);
  EXPECT_EQ(s.legacy().GetFloat("brp", kDefault), 0.05f);
  EXPECT_EQ(s.legacy().GetFloat("tops", kDefault), 42.5f);
  // Names match exactly: no case folding, no prefixes.
  for (const char* absent : {"BRP", "br", "brpx", "top", "", "BestTime"}) {
    EXPECT_EQ(s.legacy().GetFloat(absent, kDefault), kDefault) << absent;
  }
  EXPECT_TRUE(s.lines.empty());
}

// Several of these would get past a bare strtof, which skips leading blanks, takes nan, inf and
// 0x10, and stops quietly at the x of 42.5x. The store has to refuse them, and also 1e999, which
// overflows to infinity.
TEST(EncryptedLegacyStore, TextThatIsNotAFiniteNumberReadsTheDefault) {
  const std::vector<std::string> notNumbers = {"", "abc", "42.5x", " 42.5", "42.5 ", "4,5", "nan",
                                               "inf", "-inf", "1e999", "0x10", "--1"};
  std::map<std::string, std::string> texts = {{"good", "7.5"}};
  for (size_t i = 0; i < notNumbers.size(); ++i) texts["bad" + std::to_string(i)] = notNumbers[i];
  std::string path = TempDir("notnumbers") + "/legacy_prefs.dat";
  WriteBytes(path, SealedText(texts));

  LoggedStore s(path);
  s.legacy().Initialise(kPassword, kSalt);
  EXPECT_EQ(s.legacy().GetFloat("good", kDefault), 7.5f);  // the file itself opened
  for (size_t i = 0; i < notNumbers.size(); ++i) {
    EXPECT_EQ(s.legacy().GetFloat("bad" + std::to_string(i), kDefault), kDefault) << '"' << notNumbers[i] << '"';
  }
  EXPECT_TRUE(s.lines.empty());  // a value the game cannot use is not a damaged file
}

TEST(EncryptedLegacyStore, AWrongPasswordOrSaltReadsEveryDefaultWithOneLogLine) {
  struct Case {
    const char* name;
    std::string password;
    std::string salt;
  };
  const std::vector<Case> cases = {
      {"password", kPassword + "x", kSalt},
      {"salt", kPassword, kSalt + "x"},
      {"swapped", kSalt, kPassword},
      {"empty password", "", kSalt},
      {"empty salt", kPassword, ""},
  };
  std::string path = TempDir("wrongpw") + "/legacy_prefs.dat";
  WriteBytes(path, SealedText({{"brp", "0.05"}, {"tops", "42.5"}}));
  for (const Case& c : cases) {
    LoggedStore s(path);
    s.legacy().Initialise(c.password, c.salt);
    EXPECT_EQ(s.legacy().GetFloat("brp", kDefault), kDefault) << c.name;
    EXPECT_EQ(s.legacy().GetFloat("tops", kDefault), kDefault) << c.name;
    // One Initialise and two lookups still give one line, so failure is reported per opening and
    // not per name. The ASSERT also stops the test before lines[0] is used on an empty vector.
    ASSERT_EQ(s.lines.size(), 1u) << c.name;
    EXPECT_NE(s.lines[0].find(path), std::string::npos) << s.lines[0];
    EXPECT_NE(s.lines[0].find("password"), std::string::npos) << s.lines[0];
    ExpectNoSecrets(s.lines[0], c.name);
  }
}

// Takes a good file's text to a damaged one.
using Damage = std::function<std::string(const std::string&)>;

// Needs text that parses, since nlohmann's parse throws otherwise. dump() writes no blanks between
// tokens, so the result's layout differs from the file's own.
std::string EditJson(const std::string& text, const std::function<void(nlohmann::json&)>& edit) {
  nlohmann::json j = nlohmann::json::parse(text);
  edit(j);
  return j.dump();
}

// Flips the low bit of one hex digit of a sealed field; `fromEnd` counts digits from its end.
Damage FlipDigit(std::vector<std::string> where, size_t fromEnd) {
  return [=](const std::string& text) {
    return EditJson(text, [&](nlohmann::json& j) {
      nlohmann::json* field = &j;
      // Walks down one key at a time: {"values", "brp"} ends at j["values"]["brp"]. A missing key
      // would be added as null, and reading it as a string would then throw.
      for (const std::string& w : where) field = &(*field)[w];
      std::string hex = field->get<std::string>();
      // fromEnd 0 is the last digit. It must be below the number of digits, or the unsigned index
      // wraps round.
      char& c = hex[hex.size() - 1 - fromEnd];
      // A 0 becomes 1 and any other digit, such as 7 or a, becomes 0. The field thus always
      // changes but stays valid hex of the same length, so the failure comes from unsealing and
      // not from hex parsing.
      c = c == '0' ? '1' : '0';
      *field = hex;
    });
  };
}

// Each case turns one good text into a damaged file and names a part of the log line, so the test
// also pins which check rejects it. One bad value is enough to make the other read its default
// too: a file opens as a whole or not at all.
TEST(EncryptedLegacyStore, ADamagedFileReadsEveryDefaultLogsOnceAndIsLeftAsItWas) {
  struct Case {
    const char* name;
    Damage damage;
    const char* said;  // part of the log line
  };
  // Ciphertext sits between the 24 nonce digits and the 32 tag digits.
  constexpr size_t kInCiphertext = 32 + 2;
  // Counted from the end, digits 0 to 31 are the tag, so kInCiphertext, 34, falls in the
  // ciphertext's second-last byte. The iteration cases differ in kind: 2000000000 is refused for
  // the number itself, while 1001 passes as a count but derives another key, so the file fails
  // like one opened with a wrong password.
  const std::vector<Case> cases = {
      {"empty", [](const std::string&) { return std::string(); }, "not JSON"},
      {"truncated", [](const std::string& t) { return t.substr(0, t.size() / 2); }, "not JSON"},
      {"garbage", [](const std::string&) { return std::string("\x89\x00\xff\x13garbage\n", 12); }, "not JSON"},
      {"other json", [](const std::string&) { return std::string("{\"brp\": 0.05}"); }, "format"},
      // Once an abort at every first launch: the JSON library's out_of_range went uncaught.
      {"beyond a double", [](const std::string&) { return std::string("1e400"); }, "number overflow"},
      {"beyond a double inside",
       [](const std::string& t) { return t.substr(0, t.find("\"iterations\"")) + "\"iterations\": 1e400}"; },
       "at /iterations"},
      {"newer version", [](const std::string& t) { return EditJson(t, [](auto& j) { j["version"] = 2; }); },
       "version 2"},
      {"other kdf", [](const std::string& t) { return EditJson(t, [](auto& j) { j["kdf"] = "md5"; }); }, "kdf"},
      {"endless iterations",
       [](const std::string& t) { return EditJson(t, [](auto& j) { j["iterations"] = 2000000000; }); },
       "iterations"},
      {"fewer iterations",
       [](const std::string& t) { return EditJson(t, [](auto& j) { j["iterations"] = 1001; }); }, "password"},
      {"no check", [](const std::string& t) { return EditJson(t, [](auto& j) { j.erase("check"); }); }, "check"},
      {"odd hex",
       [](const std::string& t) {
         return EditJson(t, [](auto& j) { j["values"]["brp"] = j["values"]["brp"].template get<std::string>() + "a"; });
       },
       "brp"},
      {"not hex",
       [](const std::string& t) {
         return EditJson(t, [](auto& j) {
           std::string h = j["values"]["tops"].template get<std::string>();
           h[3] = 'g';
           j["values"]["tops"] = h;
         });
       },
       "tops"},
      {"too short", [](const std::string& t) { return EditJson(t, [](auto& j) { j["values"]["brp"] = "00ff"; }); },
       "brp"},
      {"ciphertext byte", FlipDigit({"values", "brp"}, kInCiphertext), "integrity"},
      {"tag byte", FlipDigit({"values", "tops"}, 0), "integrity"},
      {"nonce byte", FlipDigit({"values", "brp"}, 60), "integrity"},
      {"check byte", FlipDigit({"check"}, kInCiphertext), "password"},
      {"values swapped",
       [](const std::string& t) {
         // Both sealed values are intact and share one key, so the integrity failure shows that a
         // value is bound to the name it was sealed under.
         return EditJson(t, [](auto& j) { std::swap(j["values"]["brp"], j["values"]["tops"]); });
       },
       "integrity"},
      {"value renamed",
       [](const std::string& t) {
         // The same binding with no second value involved. The copy must be made before the erase,
         // and the log names tops2, the name found in the file.
         return EditJson(t, [](auto& j) {
           j["values"]["tops2"] = j["values"]["tops"];
           j["values"].erase("tops");
         });
       },
       "tops2"},
      {"unprintable name",
       [](const std::string& t) { return EditJson(t, [](auto& j) { j["values"]["a\nb"] = j["values"]["brp"]; }); },
       "name"},
  };
  std::string dir = TempDir("damaged");
  const std::string good = SealedText({{"brp", "0.05"}, {"tops", "42.5"}});
  for (const Case& c : cases) {
    // Case names double as file names in one shared folder, so they must differ from each other
    // and hold no slash. The count at the end of the test relies on one file per case.
    std::string path = dir + "/" + std::string(c.name) + ".dat";
    const std::string bytes = c.damage(good);
    ASSERT_NE(bytes, good) << c.name;
    WriteBytes(path, bytes);
    auto before = std::filesystem::last_write_time(path);

    LoggedStore s(path);
    s.legacy().Initialise(kPassword, kSalt);
    EXPECT_EQ(s.legacy().GetFloat("brp", kDefault), kDefault) << c.name;
    EXPECT_EQ(s.legacy().GetFloat("tops", kDefault), kDefault) << c.name;
    ASSERT_EQ(s.lines.size(), 1u) << c.name;
    EXPECT_EQ(s.lines[0].rfind(path + ": ", 0), 0u) << s.lines[0];
    EXPECT_NE(s.lines[0].find(c.said), std::string::npos) << c.name << ": " << s.lines[0];
    // Matters for the case whose value name contains a newline: echoed raw, it would split the log
    // line in two.
    EXPECT_EQ(s.lines[0].find('\n'), std::string::npos) << s.lines[0];
    ExpectNoSecrets(s.lines[0], c.name);
    EXPECT_EQ(ReadBytes(path), bytes) << c.name;
    // Catches a file rewritten with the same bytes, which the comparison above would miss.
    EXPECT_EQ(std::filesystem::last_write_time(path), before) << c.name;
  }
  // Nothing was put next to the files either.
  EXPECT_EQ(static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator{})), cases.size());
}

TEST(EncryptedLegacyStore, AFolderAFifoADeviceOrAHugeFileInItsPlaceLogsOnce) {
  std::string dir = TempDir("notafile");
  std::string folder = dir + "/folder.dat";
  std::filesystem::create_directories(folder);
  std::string huge = dir + "/huge.dat";
  // One byte over the limit is the smallest size that must be refused; blanks will do, as the
  // expected message is about size alone.
  WriteBytes(huge, std::string(engine::LegacyStoreFile::kMaxFileBytes + 1, ' '));
  // A FIFO would hold a plain open until a writer came; a device would never end.
  std::string fifo = dir + "/fifo.dat";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string device = dir + "/device.dat";
  // Creating a device node needs privileges, so a link to /dev/zero is used. The expected text
  // says device, so the kind is judged from the link's target.
  std::filesystem::create_symlink("/dev/zero", device);
  const std::pair<std::string, std::string> cases[] = {{folder, "not a regular file but a folder"},
                                                       {huge, "larger than 1 MiB"},
                                                       {fifo, "not a regular file but a FIFO"},
                                                       {device, "not a regular file but a device"}};
  for (const auto& [path, why] : cases) {
    LoggedStore s(path);
    s.legacy().Initialise(kPassword, kSalt);
    EXPECT_EQ(s.legacy().GetFloat("brp", kDefault), kDefault);
    ASSERT_EQ(s.lines.size(), 1u) << path;
    EXPECT_EQ(s.lines[0], path + ": the earlier version's data cannot be carried over: " + why + "; every value reads its default");
  }
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_EQ(std::filesystem::file_size(huge), engine::LegacyStoreFile::kMaxFileBytes + 1);
}

TEST(EncryptedLegacyStore, NoFileIsAFreshInstallQuietlyOnDefaults) {
  std::string dir = TempDir("missing");
  std::string path = dir + "/legacy_prefs.dat";
  LoggedStore s(path);
  s.legacy().Initialise(kPassword, kSalt);
  EXPECT_EQ(s.legacy().GetFloat("brp", kDefault), kDefault);
  EXPECT_EQ(s.legacy().GetFloat("tops", 0.0f), 0.0f);
  EXPECT_TRUE(s.lines.empty());
  EXPECT_FALSE(std::filesystem::exists(path));  // reading never makes one
  EXPECT_TRUE(std::filesystem::is_empty(dir));
}

TEST(EncryptedLegacyStore, NothingReadsBeforeInitialise) {
  std::string path = TempDir("early") + "/legacy_prefs.dat";
  WriteBytes(path, SealedText({{"brp", "0.05"}}));
  LoggedStore s(path);
  // The file is good, but without a password nothing can be opened, so the default comes back with
  // no log line. This early miss must not stick: the same name reads 0.05 after Initialise.
  EXPECT_EQ(s.legacy().GetFloat("brp", kDefault), kDefault);
  s.legacy().Initialise(kPassword, kSalt);
  EXPECT_EQ(s.legacy().GetFloat("brp", kDefault), 0.05f);
  EXPECT_TRUE(s.lines.empty());
}

TEST(EncryptedLegacyStore, InitialisingAgainForgetsWhatTheLastPasswordOpened) {
  std::string path = TempDir("again") + "/legacy_prefs.dat";
  WriteBytes(path, SealedText({{"brp", "0.05"}}));
  LoggedStore s(path);
  s.legacy().Initialise(kPassword, kSalt);
  // Without a value read here, the default below would prove nothing about forgetting, hence the
  // ASSERT.
  ASSERT_EQ(s.legacy().GetFloat("brp", kDefault), 0.05f);
  s.legacy().Initialise("another password", kSalt);
  EXPECT_EQ(s.legacy().GetFloat("brp", kDefault), kDefault);
  EXPECT_EQ(s.lines.size(), 1u);
}

// The two cases fail at different steps: the first name does not load at all, while libm loads but
// lacks a function the store needs.
TEST(EncryptedLegacyStore, WithoutItsCryptoLibraryTheFileIsKeptForALaterStart) {
  struct Case {
    const char* name;
    std::string library;
    const char* said;  // part of the log line
  };
  const std::vector<Case> cases = {
      {"not installed", "libtolvarin-no-such-crypto.so.3", "cannot load libtolvarin-no-such-crypto.so.3"},
      {"another library", "libm.so.6", "libm.so.6 has no PKCS5_PBKDF2_HMAC"},
  };
  std::string dir = TempDir("nocrypto");
  std::string path = dir + "/legacy_prefs.dat";
  const std::string bytes = SealedText({{"brp", "0.05"}, {"tops", "42.5"}});
  WriteBytes(path, bytes);
  const auto before = std::filesystem::last_write_time(path);
  for (const Case& c : cases) {
    LoggedStore s(path, c.library);
    s.legacy().Initialise(kPassword, kSalt);
    // This flag sets the case apart from a damaged file, where it stays false: the data may still
    // be read once the library is back, so the defaults are not final.
    EXPECT_TRUE(s.legacy().unreadableForNow()) << c.name;
    EXPECT_EQ(s.legacy().GetFloat("brp", kDefault), kDefault) << c.name;
    ASSERT_EQ(s.lines.size(), 1u) << c.name;
    EXPECT_EQ(s.lines[0].rfind(path + ": ", 0), 0u) << s.lines[0];
    EXPECT_NE(s.lines[0].find(c.said), std::string::npos) << c.name << ": " << s.lines[0];
    EXPECT_NE(s.lines[0].find("next start"), std::string::npos) << s.lines[0];
    ExpectNoSecrets(s.lines[0], c.name);
  }
  EXPECT_EQ(ReadBytes(path), bytes);
  EXPECT_EQ(std::filesystem::last_write_time(path), before);
  // The next start, with the library back, reads it all.
  LoggedStore next(path);
  next.legacy().Initialise(kPassword, kSalt);
  EXPECT_FALSE(next.legacy().unreadableForNow());
  EXPECT_EQ(next.legacy().GetFloat("brp", kDefault), 0.05f);
  EXPECT_EQ(next.legacy().GetFloat("tops", kDefault), 42.5f);
  EXPECT_TRUE(next.lines.empty());
}

TEST(EncryptedLegacyStore, TheCryptoLibraryIsOnlyNeededForAFileThatCanBeOpened) {
  // No file: a fresh install, carried over at once whether or not the library is there.
  std::string dir = TempDir("nocrypto-nofile");
  LoggedStore none(dir + "/legacy_prefs.dat", "libtolvarin-no-such-crypto.so.3");
  none.legacy().Initialise(kPassword, kSalt);
  // False means the defaults are final: with no file there is nothing a later start could read.
  EXPECT_FALSE(none.legacy().unreadableForNow());
  EXPECT_TRUE(none.lines.empty());
  // A file that is no store at all can never be read: defaults, as with the library.
  std::string path = dir + "/damaged.dat";
  WriteBytes(path, "not a store");
  LoggedStore damaged(path, "libtolvarin-no-such-crypto.so.3");
  damaged.legacy().Initialise(kPassword, kSalt);
  // The contents are rejected before the library matters, so its absence is not reported and the
  // log line is the one for damage.
  EXPECT_FALSE(damaged.legacy().unreadableForNow());
  ASSERT_EQ(damaged.lines.size(), 1u);
  EXPECT_NE(damaged.lines[0].find("not JSON"), std::string::npos) << damaged.lines[0];
}

TEST(LegacyStoreFile, HoldsNeitherThePasswordNorTheSaltNorTheValuesInTheClear) {
  const std::string text = SealedText({{"brp", "0.0517"}, {"tops", "42.5093"}, {"same", "0.0517"}});
  ExpectNoSecrets(text, "the file");
  EXPECT_EQ(text.find("0.0517"), std::string::npos);
  EXPECT_EQ(text.find("42.5093"), std::string::npos);
  // Fresh nonces: equal values, and the same file written twice, never seal alike.
  nlohmann::json a = nlohmann::json::parse(text);
  nlohmann::json b = nlohmann::json::parse(SealedText({{"brp", "0.0517"}}));
  EXPECT_NE(a["values"]["brp"], a["values"]["same"]);
  // Name, value, password, salt and iteration count are equal here, so the difference comes from
  // the sealing itself. The pair above differs in name as well.
  EXPECT_NE(a["values"]["brp"], b["values"]["brp"]);
  EXPECT_NE(a["check"], b["check"]);
}

TEST(LegacyStoreFile, RefusesToSealWhatCouldNotBeReadBack) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> texts;
    std::string password;
    std::string salt;
    int iterations;
  };
  // A count that is accepted, so the other cases have just their named fault. It equals
  // kMinIterations, so the case with one less tests the exact boundary.
  const int n = legacytest::kIterations;
  const std::vector<Case> cases = {
      {"empty password", {{"brp", "1"}}, "", kSalt, n},
      {"empty salt", {{"brp", "1"}}, kPassword, "", n},
      {"few iterations", {{"brp", "1"}}, kPassword, kSalt, engine::LegacyStoreFile::kMinIterations - 1},
      {"empty name", {{"", "1"}}, kPassword, kSalt, n},
      {"name with =", {{"a=b", "1"}}, kPassword, kSalt, n},
      {"name with newline", {{"a\nb", "1"}}, kPassword, kSalt, n},
  };
  for (const Case& c : cases) {
    std::string problem;
    EXPECT_FALSE(engine::LegacyStoreFile::Seal(legacytest::Crypto(), c.texts, c.password, c.salt, c.iterations, &problem)) << c.name;
    EXPECT_FALSE(problem.empty()) << c.name;
    ExpectNoSecrets(problem, c.name);
  }
}

}  // namespace
