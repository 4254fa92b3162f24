// Without a home or an XDG cache folder the game keeps its cache in a private folder of
// its own under TMPDIR: it goes when the game ends, and one left by a killed run goes at
// the next start. Anything that is not certainly a gone run's folder of ours stays.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "tests/sdl/sdl_test_support.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

int RunWithoutHome(const std::string& tmp, const std::string& extra) {
  const std::string cmd = "env -u HOME -u XDG_CACHE_HOME TMPDIR='" + tmp + "' '" + TOLVARIN_EXE + "' --data-dir '" +
                          tmp + "/../data' --assets '" + sdltest::Fixtures() + "' --scene screenshot --frames 3 " +
                          extra + " >/dev/null 2>&1";
  int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A process id that was just used and is free again.
pid_t GonePid() {
  pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

TEST(CacheLeftovers, ThisRunsFolderGoesAtTheEndAndAKilledRunsAtTheNextStart) {
  const std::string tmp = sdltest::TempDir("leftovers") + "/tmp";
  fs::create_directories(tmp);
  const std::string gone = "tolvarin-" + std::to_string(GonePid()) + "-Ab3dEf";
  const std::string alive = "tolvarin-" + std::to_string(::getpid()) + "-Ab3dEf";
  for (const std::string& d : {gone, alive, std::string("tolvarin-Ab3dEf"), std::string("other-12-Ab3dEf")}) {
    fs::create_directories(tmp + "/" + d + "/pictures");
    std::ofstream(tmp + "/" + d + "/pictures/p.bin") << "cached";
  }
  std::ofstream(tmp + "/tolvarin-" + std::to_string(GonePid()) + "-Zz9yY8") << "a file, not a folder";
  fs::create_symlink(tmp + "/other-12-Ab3dEf", tmp + "/tolvarin-" + std::to_string(GonePid()) + "-Ln0kKk");
  const std::vector<std::string> before = Names(tmp);

  ASSERT_EQ(RunWithoutHome(tmp, ""), 0);
  std::vector<std::string> after = Names(tmp);
  std::vector<std::string> expected = before;
  expected.erase(std::find(expected.begin(), expected.end(), gone));
  EXPECT_EQ(after, expected);
  EXPECT_TRUE(fs::exists(tmp + "/other-12-Ab3dEf/pictures/p.bin"));

  // A run that ends on an error leaves nothing either.
  EXPECT_EQ(RunWithoutHome(tmp, "--scene nowhere"), 1);
  EXPECT_EQ(Names(tmp), expected);
}

}  // namespace
