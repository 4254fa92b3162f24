// Scenes whose every item is within its limit but whose whole is not: the program says
// so at load and exits 1, long before memory runs short.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/sdl/sdl_test_support.h"

namespace {

struct Outcome {
  int code = -1;
  long peakKb = 0;
  std::string err;
};

// Runs the program on `scene` under an address-space cap (without the sanitizers, whose
// shadow memory needs more), so a scene that does blow up fails fast instead of filling
// the machine; the peak resident size comes from the kernel.
Outcome RunScene(const std::string& root, const std::string& scene) {
  const std::string err = root + "/err.txt";
  pid_t child = ::fork();
  if (child == 0) {
#if !defined(__SANITIZE_ADDRESS__)
    struct rlimit cap {};
    cap.rlim_cur = cap.rlim_max = rlim_t{3} << 30;
    ::setrlimit(RLIMIT_AS, &cap);
#endif
    FILE* e = std::freopen(err.c_str(), "w", stderr);
    (void)e;
    ::execl(TOLVARIN_EXE, TOLVARIN_EXE, "--data-dir", (root + "/data").c_str(), "--assets", root.c_str(), "--scene",
            scene.c_str(), "--frames", "30", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  struct rusage usage {};
  ::wait4(child, &status, 0, &usage);
  Outcome o;
  o.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  o.peakKb = usage.ru_maxrss;
  o.err = sdltest::ReadText(err);
  return o;
}

void WriteScene(const std::string& root, const std::string& name, const std::string& objects) {
  std::filesystem::create_directories(root + "/scenes");
  std::ofstream(root + "/scenes/" + name + ".json") << "{\"objects\": [" << objects << "]}";
}

TEST(SceneTotalsProgram, BothBlowUpScenesExitOneAtLoadAndStaySmall) {
  const std::string root = sdltest::TempDir("totals");
  // 9,999 particle systems, each one a burst of 10,000 it may hold at once.
  std::string systems;
  for (int i = 0; i < 9999; ++i) {
    systems += std::string(i ? "," : "") + "{\"name\": \"s" + std::to_string(i) +
               "\", \"particles\": {\"loop\": true, \"burst\": 10000, \"maxParticles\": 10000, \"rate\": 10000}}";
  }
  WriteScene(root, "particles", systems);
  // One pool of 50 records of 1,000 copies each of a 9,001-object subtree.
  std::string tree = R"({"name": "tpl", "active": false, "children": [)";
  for (int i = 0; i < 9000; ++i) tree += std::string(i ? "," : "") + "{\"name\": \"c" + std::to_string(i) + "\"}";
  tree += "]}";
  std::string items;
  for (int i = 0; i < 50; ++i) items += std::string(i ? "," : "") + R"({"objectToPool": "tpl", "amountToPool": 1000})";
  WriteScene(root, "pool", tree + R"(, {"name": "pool", "behaviours": [{"class": "ObjectPooler", "fields": {"itemsToPool": [)" +
                               items + "]}}]}");
  ASSERT_GT(std::filesystem::file_size(root + "/scenes/particles.json"), 900000u);

  struct Case {
    const char* scene;
    std::string says;
  };
  const Case cases[] = {
      {"particles", "particles all its systems can hold at once come to 99,990,000, over the limit of 200,000"},
      {"pool", "copies made by its pools come to 50,000, over the limit of 10,000"},
  };
  for (const Case& c : cases) {
    Outcome o = RunScene(root, c.scene);
    EXPECT_EQ(o.code, 1) << c.scene << ": " << o.err;
    // One error, the last line (the notes before it are the fixture's missing panel).
    const std::string line = "tolvarin: " + root + "/scenes/" + c.scene + ".json: /: the scene's " + c.says + "\n";
    EXPECT_EQ(o.err.substr(o.err.size() - std::min(o.err.size(), line.size())), line) << c.scene;
    EXPECT_EQ(o.err.find("tolvarin: "), o.err.size() - line.size()) << o.err;
    EXPECT_LT(o.peakKb, 300 * 1024) << c.scene;
  }
}

}  // namespace
