// Whole sessions as a player has them (bench::SessionRun), each in a child process:
// their frames through the canvas and through OpenGL ES 2, their memory, and the
// picture cache on disk after many sessions at several window sizes.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/goal_table.h"
#include "bench/session_run.h"
#include "engine/sdl/raster_cache.h"
#include "engine/sdl/svg_texture_cache.h"
#include "engine/sdl/text_cache.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Size {
  int w, h;
};

// The name is fixed on the first call, and the process id keeps two bench processes apart. The
// folder is not created here: callers make the subfolders they need, which makes this one as well.
fs::path Work() {
  static const fs::path dir = fs::temp_directory_path() / ("tolvarin-bench-session-" + std::to_string(getpid()));
  return dir;
}

// Each benchmark leaves nothing behind, however it ends.
struct RemoveWork {
  // Being a destructor, this also runs on the early returns after SkipWithError. The error_code
  // form matters, since an exception leaving a destructor would end the program.
  ~RemoveWork() {
    std::error_code ec;
    fs::remove_all(Work(), ec);
  }
};

// Plays one session in a child: this program again, with --session.
bench::SessionRun::Result Play(Size size, const std::string& renderer, const fs::path& cache, int runs, int tests,
                               const std::string& name, const std::string& driver = "offscreen") {
  // Data folder and result file follow `name`, so sessions with different names share nothing but
  // the cache folder the caller passes in.
  const fs::path data = Work() / ("data-" + name);
  const fs::path out = Work() / ("result-" + name + ".txt");
  fs::create_directories(data);
  // The arguments are positional, so their order has to match what reads --session. An empty cache
  // path is sent as "-" to keep its place visible.
  std::vector<std::string> args = {"/proc/self/exe",      "--session",         std::to_string(size.w),
                                   std::to_string(size.h), renderer,           cache.empty() ? "-" : cache.string(),
                                   data.string(),          std::to_string(runs), std::to_string(tests),
                                   out.string()};
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    // The renderer travels as an argument, so an inherited SDL_RENDER_DRIVER is dropped and not
    // set again; the video driver is replaced below. The rest of the environment is passed on.
    const std::string kv = *e;
    if (kv.rfind("SDL_RENDER_DRIVER=", 0) == 0 || kv.rfind("SDL_VIDEODRIVER=", 0) == 0) continue;
    env.push_back(kv);
  }
  env.push_back("SDL_VIDEODRIVER=" + driver);
  // Pointers into args and env, which must not grow from here on.
  std::vector<char*> cargv, cenv;
  for (auto& a : args) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  for (auto& e : env) cenv.push_back(e.data());
  cenv.push_back(nullptr);
  // This very program, even if a newer build has replaced its file meanwhile.
  const std::string self = "/proc/self/exe";
  pid_t pid = 0;
  bench::SessionRun::Result r;
  if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, cargv.data(), cenv.data()) != 0) {
    r.error = "cannot start the session";
    return r;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  r = bench::SessionRun::Read(text.str());
  // An error the session wrote itself wins, as it says more. The exit status is the fallback, and
  // a child killed by a signal counts as failed too.
  if (r.error.empty() && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) r.error = "the session failed";
  return r;
}

// Takes the nearest rank, without interpolating. For 200 values and p = 0.99, 0.99 * 199 + 0.5 =
// 197.51 gives index 197, the third largest. The list is taken by value, so sorting leaves the
// caller's frames in the order they were drawn. An empty list gives 0.
double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
  return v[i];
}

std::string Name(Size s) { return std::to_string(s.w) + "x" + std::to_string(s.h); }

// A first session fills a fresh cache folder; the second, measured, is a later start.
void SessionFrames(benchmark::State& state, const std::string& renderer, bool memory) {
  // Declared before anything is written, so it outlives the loop and cleans up on every way out.
  const RemoveWork cleanup;
  auto& table = bench::GoalTable::Instance();
  for (auto _ : state) {
    for (Size size : {Size{540, 960}, Size{1080, 1920}}) {
      // Renderer and size are both in the tag, so no combination starts with pictures another one
      // cached.
      const std::string tag = renderer + "-" + Name(size);
      const fs::path cache = Work() / ("cache-" + tag);
      fs::create_directories(cache);
      bench::SessionRun::Result first = Play(size, renderer, cache, 3, 1, tag + "-first");
      // When the first session fails, its result is carried over as r, so the single check below
      // covers both sessions.
      bench::SessionRun::Result r = first.error.empty() ? Play(size, renderer, cache, 3, 1, tag) : first;
      if (!r.error.empty()) {
        state.SkipWithError((tag + ": " + r.error).c_str());
        return;
      }
      // The floor comes from the same session as the frames, so both saw the same renderer and
      // window size. With a floor of 2 ms, the worst frame may take 10 ms and the 99th percentile
      // 6 ms.
      const double floor = bench::Median(r.floor);
      const double worst = *std::max_element(r.frames.begin(), r.frames.end());
      const double p99 = Percentile(r.frames, 0.99);
      const std::string what = renderer == "software" ? "canvas" : "GLES 2";
      const std::string floorText = bench::Fixed(floor * 1e3, 2, "ms") + " (blended full-screen copy, presented)";
      table.AtMost("session frames, worst, " + what + " " + Name(size), bench::Fixed(worst * 1e3, 1, "ms"), floorText,
                   worst / floor, 5.0);
      table.AtMost("session frames, p99, " + what + " " + Name(size), bench::Fixed(p99 * 1e3, 2, "ms"), floorText,
                   p99 / floor, 3.0);
      std::printf("session %s %s: the slowest, %s\n", what.c_str(), Name(size).c_str(), r.worst.c_str());
      state.counters[tag + "_worst_ms"] = worst * 1e3;
      state.counters[tag + "_p99_ms"] = p99 * 1e3;
      // Two separate bounds: the peak is held against this session's own first menu frame, so 100
      // MB there allows 150 MB, while live textures are held against the budget the session
      // reported, with no slack.
      if (memory) {
        table.AtMost("4 session memory, peak, " + what + " " + Name(size), bench::Fixed(r.peakMegabytes, 1, "MB"),
                     bench::Fixed(r.menuMegabytes, 1, "MB") + " (the first menu frame drawn)",
                     r.peakMegabytes / r.menuMegabytes, 1.5);
        table.AtMost("4 session memory, live textures, " + what + " " + Name(size), bench::Fixed(r.liveMegabytes, 1, "MB"),
                     bench::Fixed(r.budgetMegabytes, 1, "MB") + " (" + std::to_string(engine::SvgTextureCache::kBudgetFrames + engine::TextCache::kBudgetFrames) + " full-screen frames)",
                     r.liveMegabytes / r.budgetMegabytes, 1.0);
      }
      // Freed before the next size starts, so the caches do not pile up; the data folders wait for
      // RemoveWork.
      std::error_code ec;
      fs::remove_all(cache, ec);
    }
  }
}

void BM_Goal_SessionFramesCanvas(benchmark::State& state) { SessionFrames(state, "software", true); }
void BM_Goal_SessionFramesGles(benchmark::State& state) { SessionFrames(state, "opengles2", false); }
// One iteration is already four sessions, two at each of two sizes, and it adds its rows to the
// goal table, so more iterations would add them again.
BENCHMARK(BM_Goal_SessionFramesCanvas)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Goal_SessionFramesGles)->Iterations(1)->Unit(benchmark::kMillisecond);

// Sums file lengths, not the disk blocks they occupy. A missing folder gives 0, and an error while
// walking ends the sum early. Entries use an error code of their own, so a file that vanishes
// meanwhile does not stop the walk.
uint64_t FolderBytes(const fs::path& dir) {
  uint64_t total = 0;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code e;
    if (it->is_regular_file(e)) total += it->file_size(e);
  }
  return total;
}

// Twenty sessions (a game run and a brain test each) in one cache folder, four at each
// of five window sizes in turn. The same pictures are asked for on any video driver: the
// dummy one spares presenting frames nobody looks at.
void BM_Goal_DiskCache(benchmark::State& state) {
  const RemoveWork cleanup;
  const Size sizes[] = {{540, 960}, {720, 1280}, {1080, 1920}, {1280, 720}, {1440, 2560}};
  for (auto _ : state) {
    const fs::path cache = Work() / "cache-disk";
    fs::create_directories(cache);
    // The largest size seen after any session, not the final one, so a cache that overgrew and was
    // trimmed later still shows.
    uint64_t most = 0;
    for (int i = 0; i < 20; ++i) {
      // The sizes rotate, so 540x960 is used by sessions 0, 5, 10 and 15, and comes back after
      // four other sizes have written to the same cache.
      const Size size = sizes[i % 5];
      bench::SessionRun::Result r = Play(size, "software", cache, 1, 1, "disk-" + std::to_string(i), "dummy");
      if (!r.error.empty()) {
        state.SkipWithError(("disk cache session " + std::to_string(i) + ": " + r.error).c_str());
        return;
      }
      most = std::max(most, FolderBytes(cache));
    }
    // The bound is the cache's own default limit, so changing that constant moves this goal with
    // it. A ratio of 1.0 means the folder just fills it.
    const double limit = static_cast<double>(engine::RasterCache::kDefaultLimit);
    bench::GoalTable::Instance().AtMost("disk cache after 20 sessions, 5 sizes",
                                        bench::Fixed(static_cast<double>(most) / (1 << 20), 1, "MB"),
                                        bench::Fixed(limit / (1 << 20), 0, "MB") + " (the bound)",
                                        static_cast<double>(most) / limit, 1.0);
    std::error_code ec;
    fs::remove_all(cache, ec);
  }
}
BENCHMARK(BM_Goal_DiskCache)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
