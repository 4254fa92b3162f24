// Goal 7: quitting is prompt. On a private 1920x1080 Xvfb, the real program opens the
// game scene, Escape opens the exit prompt and a mouse click on QUIT leaves; the figure
// is the time from the click to the program's exit, the slowest of 20 quits (every other
// one with an empty cache folder, so the first start's cache writes are in). The same
// for the two other ways out: the window manager's close (WM_DELETE_WINDOW, as a title
// bar's button sends it) and SIGTERM. The floor is a bare SDL window that leaves the
// same way, measured the same way. Every quit is printed.
#include <benchmark/benchmark.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/goal_table.h"
#include "bench/window_close.h"
#include "engine/headless/headless_game.h"
#include "game/game_register.h"
#include "main/shared_state.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kQuits = 20;
constexpr double kGoalSeconds = 0.3;

void Pause(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// Where QUIT sits in a 540x960 window, from the real scene with the prompt open.
bool QuitButtonPixel(int* x, int* y) {
  game::ResetSharedState();
  engine::HeadlessGame play(game::RegisterGameClasses, engine::HeadlessGame::DefaultAssetRoots(), 1);
  play.backend.SetScreen({540, 960});
  if (!play.Load("testmode") || !play.Step(2)) return false;
  play.backend.PressBack();
  if (!play.Step(1)) return false;
  engine::GameObject* quit = play.Find("quitButton");
  if (quit == nullptr || !quit->activeInHierarchy()) return false;
  engine::Vec2 p = play.ToScreen(quit->WorldPosition().xy());
  *x = static_cast<int>(p.x);
  *y = static_cast<int>(p.y);
  return true;
}

pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string kv = *e;
    if (kv.rfind("SDL_", 0) != 0 && kv.rfind("XDG_CACHE_HOME=", 0) != 0 && kv.rfind("DISPLAY=", 0) != 0) env.push_back(kv);
  }
  env.insert(env.end(), extraEnv.begin(), extraEnv.end());
  std::vector<std::string> argv = args;
  std::vector<char*> cargv, cenv;
  for (auto& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  for (auto& e : env) cenv.push_back(e.data());
  cenv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, cargv[0], &actions, nullptr, cargv.data(), cenv.data());
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

// A private X display, gone when this object is.
class Display {
 public:
  Display() {
    const std::string file = (fs::temp_directory_path() / ("tolvarin-bench-display-" + std::to_string(getpid()))).string();
    const std::string cmd = "Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>'" + file + "' 2>/dev/null & echo $!";
    FILE* p = popen(cmd.c_str(), "r");
    if (p == nullptr) return;
    if (std::fscanf(p, "%d", &pid_) != 1) pid_ = -1;
    pclose(p);
    for (int i = 0; i < 100 && name_.empty(); ++i) {
      Pause(0.1);
      FILE* f = std::fopen(file.c_str(), "r");
      int n = -1;
      if (f != nullptr && std::fscanf(f, "%d", &n) == 1) name_ = ":" + std::to_string(n);
      if (f != nullptr) std::fclose(f);
    }
    std::error_code ec;
    fs::remove(file, ec);
  }
  ~Display() {
    if (pid_ > 0) kill(pid_, SIGTERM);
  }
  const std::string& name() const { return name_; }

 private:
  int pid_ = -1;
  std::string name_;
};

bool X(const std::string& display, const std::string& args) {
  return std::system(("DISPLAY=" + display + " xdotool " + args + " >/dev/null 2>&1").c_str()) == 0;
}

// The window's id, once it is shown; 0 when it never is.
unsigned long WindowOf(const std::string& display, const std::string& title) {
  const std::string cmd = "DISPLAY=" + display + " xdotool search --sync --onlyvisible --name '^" + title + "$' 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return 0;
  unsigned long id = 0;
  if (std::fscanf(p, "%lu", &id) != 1) id = 0;
  pclose(p);
  return id;
}

enum class Way { Click, Close, Term };

// Starts `args` on the display, opens its exit prompt when `prompt`, leaves the `way`
// asked (a click at (x, y) in its window, the window manager's close, SIGTERM) and times
// that to the exit. -1 when something did not go as planned.
double OneQuit(const std::string& display, const std::vector<std::string>& args, const std::string& cache, bool prompt,
               Way way, int x, int y) {
  pid_t pid = Spawn(args, {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy", "XDG_CACHE_HOME=" + cache});
  if (pid < 0) return -1.0;
  const unsigned long window = WindowOf(display, prompt ? "Tolvarin" : "bare");
  bool ok = window != 0 && X(display, "windowmove " + std::to_string(window) + " 0 0");
  Pause(prompt ? 2.0 : 1.0);  // the scene is up and drawn
  ok = ok && X(display, "mousemove " + std::to_string(x) + " " + std::to_string(y));
  if (ok && prompt && way == Way::Click) {
    ok = X(display, "key Escape");
    Pause(0.6);
  }
  const auto t0 = Clock::now();
  if (way == Way::Click) ok = ok && X(display, "click 1");
  if (way == Way::Close) ok = ok && bench::AskWindowToClose(display, window);
  if (way == Way::Term) ok = ok && kill(pid, SIGTERM) == 0;
  int status = 0;
  // Up to 5 s: a slow quit is a figure, not a failure.
  int reaped = 0;
  for (int i = 0; ok && i < 2500 && (reaped = waitpid(pid, &status, WNOHANG)) == 0; ++i) Pause(0.002);
  const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  if (reaped != pid) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    std::fprintf(stderr, "quit bench: %s: %s\n", args[0].c_str(),
                 !ok ? "no window, or the input could not be sent" : "still running 5 s after it was asked to leave");
    return -1.0;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "quit bench: %s: ended with status %d\n", args[0].c_str(), status);
    return -1.0;
  }
  return seconds;
}

void BM_Goal7_Quit(benchmark::State& state) {
  int qx = 0, qy = 0;
  if (!QuitButtonPixel(&qx, &qy)) {
    state.SkipWithError("the exit prompt's QUIT button was not found in the game scene");
    return;
  }
  if (std::system("command -v Xvfb >/dev/null && command -v xdotool >/dev/null") != 0) {
    state.SkipWithError("Xvfb or xdotool is not installed (scripts/setup.sh installs them)");
    return;
  }
  Display display;
  if (display.name().empty()) {
    state.SkipWithError("Xvfb did not start");
    return;
  }
  const fs::path work = fs::temp_directory_path() / ("tolvarin-bench-quit-" + std::to_string(getpid()));
  // Per way out: the game's quits and the bare window's.
  const Way ways[] = {Way::Click, Way::Close, Way::Term};
  const char* names[] = {"QUIT tapped", "window closed", "SIGTERM"};
  std::vector<double> game[3], bare[3];
  bool ok = true;
  for (auto _ : state) {
    for (int i = 0; i < kQuits && ok; ++i) {
      const fs::path cache = work / ("cache-" + std::to_string(i / 2));  // empty, then as the first left it
      fs::create_directories(cache);
      for (int w = 0; w < 3 && ok; ++w) {
        const double g = OneQuit(display.name(),
                                 {TOLVARIN_PROGRAM, "--scene", "testmode", "--data-dir", (work / "data").string()},
                                 cache.string(), true, ways[w], qx, qy);
        const double b =
            OneQuit(display.name(), {TOLVARIN_BARE_WINDOW, "--until-click"}, cache.string(), false, ways[w], 270, 480);
        ok = g >= 0.0 && b >= 0.0;
        game[w].push_back(g);
        bare[w].push_back(b);
      }
      if (ok) {
        std::fprintf(stderr, "quit %2d:", i + 1);
        for (int w = 0; w < 3; ++w) std::fprintf(stderr, "  %s %5.1f ms (bare %5.1f)", names[w], game[w].back() * 1e3, bare[w].back() * 1e3);
        std::fprintf(stderr, "\n");
      }
    }
    state.SetIterationTime(bench::Median(game[0]));
  }
  std::error_code ec;
  fs::remove_all(work, ec);
  if (!ok) {
    state.SkipWithError("a quit did not go as planned (no window, no prompt, no exit within 5 s, or a failure status)");
    return;
  }
  const char* counters[] = {"quit", "close", "term"};
  for (int w = 0; w < 3; ++w) {
    const double slowest = *std::max_element(game[w].begin(), game[w].end());
    const double bareSlowest = *std::max_element(bare[w].begin(), bare[w].end());
    state.counters[std::string(counters[w]) + "_slowest_s"] = slowest;
    state.counters[std::string(counters[w]) + "_median_s"] = bench::Median(game[w]);
    state.counters[std::string(counters[w]) + "_bare_slowest_s"] = bareSlowest;
    bench::GoalTable::Instance().AtMost(
        std::string("7 quit, ") + names[w] + " to exit (slowest of 20)", bench::Fixed(slowest * 1e3, 1, "ms"),
        bench::Fixed(bareSlowest * 1e3, 1, "ms") + " (bare window); median " +
            bench::Fixed(bench::Median(game[w]) * 1e3, 1, "ms") + "; goal " + bench::Fixed(kGoalSeconds * 1e3, 0, "ms"),
        slowest / kGoalSeconds, 1.0);
  }
}
BENCHMARK(BM_Goal7_Quit)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
