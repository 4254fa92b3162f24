// Every file the game reads may turn out to be a FIFO, a device or a folder. None of them
// hangs or aborts a start: a saved store in such a state is kept aside and the game plays
// on defaults, as for a damaged one; an asset in such a state is one error naming it.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "tests/sdl/sdl_test_support.h"

namespace {

namespace fs = std::filesystem;

enum class Kind { Fifo, Folder, Device };

void Plant(const std::string& path, Kind kind) {
  fs::create_directories(fs::path(path).parent_path());
  std::error_code ec;
  fs::remove_all(path, ec);
  switch (kind) {
    case Kind::Fifo: ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path; break;
    case Kind::Folder: fs::create_directories(path); break;
    case Kind::Device: fs::create_symlink("/dev/zero", path); break;
  }
}

const char* Name(Kind k) { return k == Kind::Fifo ? "a FIFO" : k == Kind::Folder ? "a folder" : "a device"; }

struct Ran {
  int code = -1;
  std::string err;
};

// Bounded: a start that blocks is killed by timeout and fails the test, never hangs it.
Ran Start(const std::string& dir, const std::string& args) {
  const std::string cmd = "XDG_CACHE_HOME='" + dir + "/cache' timeout 30 '" + TOLVARIN_EXE + "' --data-dir '" + dir +
                          "/data' --assets '" + dir + "/assets' --scene screenshot --frames 3 " + args + " 2>'" + dir +
                          "/err' >/dev/null";
  int status = std::system(cmd.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, sdltest::ReadText(dir + "/err")};
}

// A copy of the fixtures, with a scene that reads a clip from its own file.
std::string Fresh(const std::string& name) {
  const std::string dir = sdltest::TempDir("special-" + name);
  fs::copy(sdltest::Fixtures(), dir + "/assets", fs::copy_options::recursive);
  std::ofstream(dir + "/assets/scenes/clipped.json")
      << R"({"objects": [{"name": "Main Camera", "camera": {"halfHeight": 5}}, {"name": "a", "clips": {"spin": "clips/spin.json"}}]})";
  return dir;
}

TEST(SpecialFiles, ASavedStoreThatIsNoFileIsKeptAsideAndTheGamePlaysOnDefaults) {
  for (const char* store : {"preferences.json", "game_services.json"}) {
    for (Kind kind : {Kind::Fifo, Kind::Folder, Kind::Device}) {
      const std::string dir = Fresh(std::string(store) + "-" + std::to_string(static_cast<int>(kind)));
      Plant(dir + "/data/" + store, kind);
      Ran r = Start(dir, "");
      EXPECT_EQ(r.code, 0) << store << " as " << Name(kind) << ": " << r.err;
      EXPECT_NE(r.err.find(std::string(store) + ": cannot read the saved"), std::string::npos) << r.err;
      EXPECT_NE(r.err.find(std::string("not a regular file but ") + Name(kind)), std::string::npos) << r.err;
      // Kept under another name, as it was; nothing of it was lost.
      int kept = 0;
      for (const auto& e : fs::directory_iterator(dir + "/data")) {
        const std::string n = e.path().filename().string();
        if (n.rfind(store, 0) == 0 && n != store) {
          ++kept;
          EXPECT_EQ(fs::is_fifo(fs::symlink_status(e.path())), kind == Kind::Fifo) << n;
          EXPECT_EQ(fs::is_symlink(fs::symlink_status(e.path())), kind == Kind::Device) << n;
        }
      }
      EXPECT_EQ(kept, 1) << store << " as " << Name(kind);
    }
  }
}

TEST(SpecialFiles, ACacheEntryThatIsOrLinksToAFifoIsAMissAndIsMadeAgain) {
  const std::string dir = Fresh("cache");
  ASSERT_EQ(Start(dir, "").code, 0);
  std::vector<fs::path> entries;
  for (const auto& e : fs::directory_iterator(dir + "/cache/tolvarin/pictures")) entries.push_back(e.path());
  ASSERT_GE(entries.size(), 2u);
  Plant(entries[0].string(), Kind::Fifo);
  Plant(dir + "/fifo", Kind::Fifo);
  fs::remove(entries[1]);
  fs::create_symlink(dir + "/fifo", entries[1]);
  Ran r = Start(dir, "");
  EXPECT_EQ(r.code, 0) << r.err;
  // Written again as plain files over what stood there.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(entries[0])));
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(entries[1])));
}

TEST(SpecialFiles, AnAssetThatIsNoFileIsOneErrorNamingIt) {
  struct Case {
    const char* name;
    std::string path;  // under the copy of the fixtures
    std::string args;
    std::string says;
  };
  const Case cases[] = {
      {"scene", "assets/scenes/screenshot.json", "", "scenes/screenshot.json: /: not a regular file but "},
      {"picture", "assets/pictures/ship.svg", "", "pictures/ship.svg: not a regular file but "},
      {"font", "font.ttf", "--font FONT", "font.ttf: cannot open the font: not a regular file but "},
      {"clip", "assets/clips/spin.json", "--scene clipped", "clips/spin.json: /: not a regular file but "},
  };
  for (const Case& c : cases) {
    for (Kind kind : {Kind::Fifo, Kind::Folder, Kind::Device}) {
      const std::string dir = Fresh(std::string(c.name) + "-" + std::to_string(static_cast<int>(kind)));
      Plant(dir + "/" + c.path, kind);
      std::string args = c.args;
      if (size_t at = args.find("FONT"); at != std::string::npos) args.replace(at, 4, "'" + dir + "/" + c.path + "'");
      Ran r = Start(dir, args);
      EXPECT_EQ(r.code, 1) << c.name << " as " << Name(kind) << ": " << r.err;
      EXPECT_NE(r.err.find(c.says + Name(kind)), std::string::npos) << c.name << ": " << r.err;
    }
  }
}

}  // namespace
