// The desktop share sheet: a copy in the Pictures folder under a name that is always new.
#include <filesystem>
#include <fstream>
#include <set>

#include "engine/sdl/desktop_share_sheet.h"
#include "tests/sdl/sdl_test_support.h"

namespace {

using engine::DesktopShareSheet;
namespace fs = std::filesystem;

// Records what the sheet reports and stands in for its clock. The callbacks hold this harness's
// address, so it must stay where it is and outlive each sheet it makes.
struct Harness {
  explicit Harness(std::string dir) : pictures(std::move(dir)) {}
  DesktopShareSheet Make() {
    return DesktopShareSheet([this](const std::string& line) { log.push_back(line); },
                             [this](const std::string& path) { saved.push_back(path); }, pictures,
                             [this] { return now; });
  }
  std::string pictures;
  // The clock stands still unless a test moves it, so repeated shares ask for the same time stamp
  // and only the counter can tell their names apart.
  int64_t now = 1798500000;
  std::vector<std::string> log;
  std::vector<std::string> saved;
};

// The temporary stream closes at the end of its statement, so the bytes are on file before the
// path is returned. Binary mode keeps them exactly as given.
std::string MakeSource(const std::string& dir, const std::string& name, const std::string& bytes) {
  std::string path = dir + "/" + name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// Environment variables put back as they were when the test ends.
class EnvGuard {
 public:
  // Must be built before the first change to a variable. The value is copied because a later
  // setenv may invalidate getenv's pointer, and nullopt keeps an unset variable apart from an
  // empty one.
  explicit EnvGuard(std::vector<std::string> names) {
    for (auto& n : names) {
      const char* v = std::getenv(n.c_str());
      saved_.emplace_back(n, v ? std::optional<std::string>(v) : std::nullopt);
    }
  }
  ~EnvGuard() {
    for (auto& [n, v] : saved_) {
      if (v) {
        setenv(n.c_str(), v->c_str(), 1);
      } else {
        unsetenv(n.c_str());
      }
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(DesktopShareSheet, EachShareIsANewCopyAndNothingIsEverOverwritten) {
  std::string base = sdltest::TempDir("share-copies");
  Harness h(base + "/Pictures/nested");  // made on the way
  // The length is given because the bytes hold a NUL: from the bare literal the string would end
  // after 12 bytes, not 18, and a copy cut short at the NUL would go unnoticed.
  std::string source = MakeSource(base, "capture.png", std::string("\x89PNG picture\0bytes", 18));
  DesktopShareSheet sheet = h.Make();

  // Takes the name that counter 1 gives at this time, so the first share has to move on to counter
  // 2 and leave this file as it is.
  std::string first = h.pictures + "/" + DesktopShareSheet::CopyName(h.now, ".png", 1);
  fs::create_directories(h.pictures);
  std::ofstream(first) << "the player's own file";

  for (int i = 0; i < 3; ++i) sheet.Share(source, "Tolvarin", "https://example.invalid/tolvarin");
  ASSERT_EQ(h.saved.size(), 3u);
  std::set<std::string> names(h.saved.begin(), h.saved.end());
  EXPECT_EQ(names.size(), 3u);
  EXPECT_EQ(names.count(first), 0u);
  for (const std::string& p : h.saved) {
    EXPECT_EQ(fs::path(p).parent_path(), fs::path(h.pictures));
    EXPECT_EQ(fs::path(p).extension(), ".png");
    EXPECT_EQ(sdltest::ReadText(p), sdltest::ReadText(source)) << p;
  }
  EXPECT_EQ(h.saved[0], h.pictures + "/" + DesktopShareSheet::CopyName(h.now, ".png", 2));
  EXPECT_EQ(sdltest::ReadText(first), "the player's own file");
  // The share copies the capture and does not move it.
  EXPECT_TRUE(fs::exists(source));

  // One line each, with the subject and the link, which go nowhere else on a desktop.
  ASSERT_EQ(h.log.size(), 3u);
  EXPECT_NE(h.log[0].find(h.saved[0]), std::string::npos) << h.log[0];
  EXPECT_NE(h.log[0].find("\"Tolvarin\""), std::string::npos) << h.log[0];
  EXPECT_NE(h.log[0].find("https://example.invalid/tolvarin"), std::string::npos) << h.log[0];
}

TEST(DesktopShareSheet, NamesCarryTheLocalTimeAndACounter) {
  EnvGuard env({"TZ"});
  // CopyName writes local time, so the zone is fixed for the expected names to hold on any
  // machine; tzset makes the C library take up the change.
  setenv("TZ", "UTC", 1);
  tzset();
  // 1798500000 is 84000 seconds into its UTC day, which is 23:20:00. Counter 1 adds no suffix;
  // higher ones go in brackets before the extension.
  EXPECT_EQ(DesktopShareSheet::CopyName(1798500000, ".png", 1), "Tolvarin 2026-12-28 23-20-00.png");
  EXPECT_EQ(DesktopShareSheet::CopyName(1798500000, ".png", 3), "Tolvarin 2026-12-28 23-20-00 (3).png");
  EXPECT_EQ(DesktopShareSheet::CopyName(1798500000, "", 1), "Tolvarin 2026-12-28 23-20-00");
  unsetenv("TZ");
  tzset();
}

// Both the source and the target hold quotes, spaces and a command substitution. If either path
// went through a shell, the copy would fail or a file named pwned would turn up.
TEST(DesktopShareSheet, PathsWithShellCharactersAreJustNames) {
  std::string base = sdltest::TempDir("share-quotes");
  std::string odd = base + "/it's $(touch pwned) `x` ; a&b";
  fs::create_directories(odd);
  Harness h(odd + "/out \"dir\"");
  std::string source = MakeSource(odd, "shot ' \" $HOME.png", "pixels");
  h.Make().Share(source, "s", "t");
  ASSERT_EQ(h.saved.size(), 1u);
  // An empty saved path means the share failed; the log line then gives the reason.
  ASSERT_FALSE(h.saved[0].empty()) << (h.log.empty() ? "" : h.log[0]);
  EXPECT_EQ(sdltest::ReadText(h.saved[0]), "pixels");
  // A command run by a shell would leave its file in the working directory, so that is looked at
  // as well as the test's own folder.
  EXPECT_FALSE(fs::exists("pwned"));
  EXPECT_FALSE(fs::exists(base + "/pwned"));
}

// A failed share still calls back exactly once, with an empty path, and logs one line that names
// the source.
TEST(DesktopShareSheet, AShareThatCannotBeSavedSaysSoAndLeavesNothingBehind) {
  std::string base = sdltest::TempDir("share-fail");
  std::string source = MakeSource(base, "capture.png", "pixels");
  // A plain file where a folder is needed blocks the copy whatever the user's rights, even for
  // root, which missing write permission would not.
  std::ofstream(base + "/not-a-folder") << "x";
  struct Case {
    const char* name;
    std::string pictures;
    std::string source;
  };
  const Case cases[] = {
      {"missing source", base + "/Pictures", base + "/gone.png"},
      {"Pictures is a file", base + "/not-a-folder", source},
      {"Pictures under a file", base + "/not-a-folder/Pictures", source},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new harness for each case, so the counts of one below belong to this share alone.
    Harness h(c.pictures);
    h.Make().Share(c.source, "subject", "text");
    ASSERT_EQ(h.saved.size(), 1u);
    EXPECT_EQ(h.saved[0], "");
    ASSERT_EQ(h.log.size(), 1u);
    EXPECT_NE(h.log[0].find(c.source), std::string::npos) << h.log[0];
    EXPECT_NE(h.log[0].find("cannot save"), std::string::npos) << h.log[0];
  }
  // Nothing was made for the missing source.
  EXPECT_TRUE(!fs::exists(base + "/Pictures") || fs::is_empty(base + "/Pictures"));
  EXPECT_EQ(sdltest::ReadText(base + "/not-a-folder"), "x");
}

TEST(DesktopShareSheet, ThePicturesFolderIsXdgsThenTheHomeOne) {
  EnvGuard env({"XDG_PICTURES_DIR", "HOME", "XDG_CONFIG_HOME"});
  // No user-dirs.dirs here: the home folder's own may not be read.
  setenv("XDG_CONFIG_HOME", sdltest::TempDir("share-no-user-dirs").c_str(), 1);
  struct Case {
    const char* xdg;  // nullptr: unset
    const char* home;
    std::string expected;
  };
  // The variable wins when it is set and not empty, and a leading $HOME in it is replaced:
  // $HOME/Bilder with /home/ana gives /home/ana/Bilder. Otherwise it is Pictures under the home
  // folder, and with no home the answer is empty.
  const Case cases[] = {
      {"/media/photos", "/home/ana", "/media/photos"},
      {nullptr, "/home/ana", "/home/ana/Pictures"},
      {"", "/home/ana", "/home/ana/Pictures"},
      {"$HOME/Bilder", "/home/ana", "/home/ana/Bilder"},
      {nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    // A null value has to become unsetenv, as setenv may not be given a null pointer.
    if (c.xdg) setenv("XDG_PICTURES_DIR", c.xdg, 1); else unsetenv("XDG_PICTURES_DIR");
    if (c.home) setenv("HOME", c.home, 1); else unsetenv("HOME");
    EXPECT_EQ(DesktopShareSheet::PicturesFolder(), c.expected);
  }
}

// The folder xdg-user-dir PICTURES names, read from user-dirs.dirs without a shell: only
// a "$HOME/" value or an absolute one counts, and the last such line wins.
TEST(DesktopShareSheet, UserDirsNameThePicturesFolderWhenTheVariableIsUnset) {
  EnvGuard env({"XDG_PICTURES_DIR", "HOME", "XDG_CONFIG_HOME"});
  unsetenv("XDG_PICTURES_DIR");
  const std::string home = sdltest::TempDir("share-user-dirs");
  setenv("HOME", home.c_str(), 1);
  // Kept apart from ~/.config, so that the later checks can tell which of the two folders was
  // read.
  const std::string config = home + "/conf";
  fs::create_directories(config);
  struct Case {
    std::string file;  // user-dirs.dirs, or "" for none
    std::string expected;
  };
  // Spaces around the key and the equals sign are allowed, an escaped quote becomes a plain one,
  // and $HOME alone means the home folder itself.
  const Case cases[] = {
      {"# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/바탕화면\"\nXDG_PICTURES_DIR=\"$HOME/사진\"\n",
       home + "/사진"},
      {"XDG_PICTURES_DIR=\"/srv/photos/ana\"\n", "/srv/photos/ana"},
      {"  XDG_PICTURES_DIR = \"$HOME/My \\\"best\\\" shots\"\n", home + "/My \"best\" shots"},
      {"XDG_PICTURES_DIR=\"$HOME\"\n", home},
      {"XDG_PICTURES_DIR=\"$HOME/Old\"\nXDG_PICTURES_DIR=\"$HOME/New\"\n", home + "/New"},
      // Not a value xdg-user-dirs writes: other variables, commands, relative paths,
      // no quotes, an unclosed quote, a longer key, a comment. ~/Pictures then.
      {"XDG_PICTURES_DIR=\"$(touch pwned)/x\"\n", home + "/Pictures"},
      {"XDG_PICTURES_DIR=\"${HOME}/x\"\nXDG_PICTURES_DIR=\"$USER/x\"\n", home + "/Pictures"},
      {"XDG_PICTURES_DIR=\"Pictures\"\nXDG_PICTURES_DIR=$HOME/x\n", home + "/Pictures"},
      {"XDG_PICTURES_DIR=\"$HOME/x\nXDG_PICTURES_DIRS=\"/y\"\n# XDG_PICTURES_DIR=\"/z\"\n", home + "/Pictures"},
      {"", home + "/Pictures"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Clears the last case's file, or the case without one would read it.
    fs::remove(config + "/user-dirs.dirs");
    if (!c.file.empty()) std::ofstream(config + "/user-dirs.dirs") << c.file;
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    EXPECT_EQ(DesktopShareSheet::PicturesFolder(), c.expected);
  }
  EXPECT_FALSE(fs::exists("pwned"));

  // Without XDG_CONFIG_HOME (or with a relative one) the file is ~/.config's; the variable
  // itself still comes first. A Korean desktop's picture lands in 사진.
  fs::create_directories(home + "/.config");
  std::ofstream(home + "/.config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/사진\"\n";
  // The cast gives both list elements one type; a bare nullptr beside a string literal would not
  // compile in this loop.
  for (const char* xdgConfig : {static_cast<const char*>(nullptr), "conf"}) {
    if (xdgConfig) setenv("XDG_CONFIG_HOME", xdgConfig, 1); else unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(DesktopShareSheet::PicturesFolder(), home + "/사진");
  }
  // ~/.config still names the other folder here, so this result can only come from the variable.
  setenv("XDG_PICTURES_DIR", (home + "/elsewhere").c_str(), 1);
  EXPECT_EQ(DesktopShareSheet::PicturesFolder(), home + "/elsewhere");
  unsetenv("XDG_PICTURES_DIR");

  Harness h("");  // the folder looked up at the share
  DesktopShareSheet sheet = h.Make();
  sheet.Share(MakeSource(home, "capture.png", "picture"), "Tolvarin", "link");
  ASSERT_EQ(h.saved.size(), 1u);
  // Nothing above created this folder, so the share has made it as well as found its name.
  EXPECT_EQ(fs::path(h.saved[0]).parent_path(), fs::path(home + "/사진"));
  EXPECT_EQ(sdltest::ReadText(h.saved[0]), "picture");
}

}  // namespace
