/*
 * Plays the game by script and measures it: Run opens a backend, loads the first scene, then on
 * each pass looks at the scene name and TestManager::state, queues taps through Finger and times
 * one engine frame. Between those frames it times a plain full-screen copy on the same renderer,
 * so the two series can be compared. The engine and the finger work on the backend, which is
 * therefore created first and destroyed last. A failure fills the result's error and returns
 * early. Write and Read carry a result as text and must keep the same field order.
 */
#include "bench/session_run.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/class_registry.h"
#include "engine/engine.h"
#include "engine/headless/headless_game.h"
#include "engine/scene.h"
#include "engine/sdl/raster_cache.h"
#include "engine/sdl/sdl_backend.h"
#include "engine/sdl/svg_texture_cache.h"
#include "engine/sdl/text_cache.h"
#include "game/game_register.h"
#include "main/shared_state.h"
#include "main/test_manager.h"
#include "results/game_services_ids.h"
#include "results/number_text.h"

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;
// The backend gets this as its fixed frame time, so the script's frame counts read as game time:
// 60 frames are one second.
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFloorWarmUp = 30;
constexpr int kFloorEvery = 8;  // session frames per floor frame

double Seconds(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// The second number in statm counts resident pages, so it is scaled by the page size: 25,600 pages
// of 4,096 bytes give 100 MB. A failed read gives 0.
double ResidentMegabytes() {
  std::ifstream in("/proc/self/statm");
  long pages = 0, resident = 0;
  in >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The most this process has had resident (VmHWM).
double PeakMegabytes() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    // The kernel writes the value in kB. stod skips the blanks before the number and stops at the
    // unit, so "VmHWM:  204800 kB" gives 200. Without such a line the result is 0.
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0.0;
}

// A finger put down at a world point for one frame, through SDL's own event queue.
class Finger {
 public:
  explicit Finger(engine::SdlBackend& backend) : backend_(backend) {}
  // Only queues the press. The caller must run a frame and then call Lift, or the finger stays
  // down.
  void Tap(const engine::Scene& scene, engine::Vec2 world) {
    const engine::Vec2 at = scene.view().WorldToScreen(world);
    Push(SDL_FINGERDOWN, at);
    down_ = true;
  }
  // Lifts a finger put down on the frame before.
  void Lift() {
    if (!down_) return;
    Push(SDL_FINGERUP, {0.5f, 0.5f});
    down_ = false;
  }

 private:
  void Push(Uint32 type, engine::Vec2 at) {
    SDL_Event e{};
    e.tfinger.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = 1;
    // SDL touch positions are fractions of the window, not pixels: on a 540 x 960 screen, (270,
    // 480) becomes (0.5, 0.5).
    e.tfinger.x = at.x / static_cast<float>(backend_.screen().width);
    e.tfinger.y = at.y / static_cast<float>(backend_.screen().height);
    // A release reuses the position of the last press, whatever Lift passed in, so press and
    // release fall on the same spot and no drag is seen.
    if (type == SDL_FINGERUP) e.tfinger.x = last_.x, e.tfinger.y = last_.y;
    last_ = {e.tfinger.x, e.tfinger.y};
    e.tfinger.pressure = 1.0f;
    SDL_PushEvent(&e);
  }
  engine::SdlBackend& backend_;
  engine::Vec2 last_{0.5f, 0.5f};
  bool down_ = false;
};

// A missing object counts as not shown, so a true result also means that Find with the same name
// can be dereferenced.
bool Shown(const engine::Scene& scene, const char* name) {
  const engine::GameObject* o = scene.Find(name);
  return o != nullptr && o->activeInHierarchy();
}

// What a frame's picture cache did, to tell why the slowest frame was slow.
struct CacheCounts {
  int waited = 0, sentWhole = 0, made = 0, read = 0;
  static CacheCounts Of(engine::SdlBackend& b) {
    return {b.pictures().waited(), b.pictures().sentWhole(), b.pictures().rasterisations(), b.rasters().loaded()};
  }
};

// The state is read when this is called, after the frame has run, so it is the state the frame
// ended in. Text beyond the 200-byte buffer is cut.
std::string Where(int frame, const std::string& scene, int inScene, const CacheCounts& a, const CacheCounts& b) {
  char text[200];
  std::snprintf(text, sizeof text,
                "frame %d (%s, %d frames in, state %d): pictures waited for %d, sent whole %d, made %d, read back %d",
                frame, scene.c_str(), inScene, game::TestManager::state, b.waited - a.waited, b.sentWhole - a.sentWhole,
                b.made - a.made, b.read - a.read);
  return text;
}

}  // namespace

SessionRun::Result SessionRun::Run(const Options& opt) {
  Result r;
  // SDL looks at this variable when it creates a renderer, so it has to be set before the backend
  // exists.
  setenv("SDL_RENDER_DRIVER", opt.renderer.c_str(), 1);
  game::ResetSharedState();
  engine::SdlBackendOptions o;
  o.windowWidth = opt.width;
  o.windowHeight = opt.height;
  o.font = TOLVARIN_BENCH_FONT;
  o.boldFont = TOLVARIN_BENCH_BOLD_FONT;
  o.dataDir = opt.dataDir;
  o.picturesDir = opt.dataDir + "/pictures";
  o.pictureCacheDir = opt.cacheDir;
  o.sound = false;
  o.fixedFrameTime = kFrame;
  o.pauseWhenInactive = false;
  o.assetRoots = engine::HeadlessGame::DefaultAssetRoots();
  for (int n = 1; n <= 5; ++n) o.achievementIds.push_back(game::AchievementId(n));
  o.leaderboardIds = {game::LeaderboardId()};
  o.scoreText = game::LeaderboardScoreText;
  o.panelPicture = "pictures/panel.svg";
  std::string error;
  std::unique_ptr<engine::SdlBackend> backend = engine::SdlBackend::Create(o, &error);
  if (!backend) {
    r.error = error;
    return r;
  }
  SDL_Renderer* renderer = backend->renderer();
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer, &info);
  // SDL can settle on another driver than the one named, and timings from it would be filed under
  // the wrong renderer.
  if (SDL_strcmp(info.name, opt.renderer.c_str()) != 0) {
    r.error = "asked for the " + opt.renderer + " renderer, got " + info.name;
    return r;
  }
  // A GL renderer's present only queues the frame: a frame is timed to its end.
  using Finish = void (*)();
  // The software renderer has no GL context to ask. A null pointer, from either branch, makes
  // done() a no-op.
  const Finish finish =
      opt.renderer == "software" ? nullptr : reinterpret_cast<Finish>(SDL_GL_GetProcAddress("glFinish"));
  auto done = [&] {
    if (finish != nullptr) finish();
  };
  // The floor: one alpha-blended full-screen copy, presented, on the same renderer. It is
  // timed between the session's frames, so both meet the same load on the machine.
  const int fw = backend->screen().width, fh = backend->screen().height;
  SDL_Texture* full = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, fw, fh);
  {
    // Each pixel has alpha 0x80, about half, so the blend has real work to do. The buffer is freed
    // at the end of this block, before the session starts.
    std::vector<Uint32> pixels(static_cast<size_t>(fw) * static_cast<size_t>(fh), 0x80406080u);
    // The pitch is in bytes: four per ARGB8888 pixel, so 2,160 for a width of 540.
    SDL_UpdateTexture(full, nullptr, pixels.data(), fw * 4);
    SDL_SetTextureBlendMode(full, SDL_BLENDMODE_BLEND);
  }
  // Declared after the backend, so it is destroyed before it: the texture must go while its
  // renderer still lives.
  const std::unique_ptr<SDL_Texture, void (*)(SDL_Texture*)> ownFull(full, SDL_DestroyTexture);
  auto floorFrame = [&] {
    const auto t0 = Clock::now();
    SDL_RenderCopy(renderer, full, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    done();
    return Seconds(t0);
  };
  // These first copies are run but not recorded, which keeps start-up costs out of the floor.
  for (int i = 0; i < kFloorWarmUp; ++i) floorFrame();
  engine::ClassRegistry registry;
  game::RegisterGameClasses(registry);
  engine::EngineConfig config;
  config.assetRoots = engine::HeadlessGame::DefaultAssetRoots();
  config.seed = 11;
  engine::Engine eng(*backend, registry, config);
  if (!eng.LoadSceneNow("quillmoth")) {
    r.error = eng.error();
    return r;
  }
  Finger finger(*backend);
  using game::TestManager;
  std::string scene;
  int inScene = 0;       // frames since the scene opened
  // -1 means no result yet in this run; from 0 on it counts frames while the result is up.
  int sinceResult = -1;  // frames since a run's result showed
  bool running = false;
  bool menuSeen = false;
  bool measureMenu = false;
  int idle = 0;
  // TOLVARIN_SESSION_SHOTS=DIR keeps a few frames of the first shockwave as PNG, to look at.
  const char* shots = std::getenv("TOLVARIN_SESSION_SHOTS");
  int sweep = 0;
  // 28,800 frames, eight minutes of game time: the bound on a session that never finishes.
  const int kMaxFrames = 60 * 60 * 8;
  double worstSeconds = 0.0;
  for (int frame = 0; frame < kMaxFrames; ++frame) {
    const engine::Scene& s = *eng.scene();
    if (s.name() != scene) {
      scene = s.name();
      inScene = 0;
    }
    ++inScene;
    // Comes before any new tap, so each press lasts exactly one engine frame and its release
    // arrives in the next.
    finger.Lift();
    // Frame 312 of the scene, 5.2 s in. The equality makes it a single tap per visit.
    if (scene == "quillmoth" && inScene == 5 * 60 + 12) finger.Tap(s, {0.0f, 0.0f});
    // If the button is not shown on frame 20 nothing is tapped, and the scene is left to play
    // through.
    if (scene == "start" && inScene == 20 && Shown(s, "skipB")) finger.Tap(s, s.Find("skipB")->WorldPosition().xy());
    if (scene == "testmode") {
      const bool menu = TestManager::state == 0 && !running && Shown(s, "gameButton");
      // Read once that frame is drawn: the menu's own pictures are part of it.
      measureMenu = menu && !menuSeen;
      menuSeen = menuSeen || menu;
      if (menu && inScene > 30) {
        // Game runs come first. With the defaults the button sequence is game, game, game, test.
        const bool game = r.gameRuns < opt.gameRuns;
        finger.Tap(s, s.Find(game ? "gameButton" : "testButton")->WorldPosition().xy());
        running = true;
        sinceResult = -1;
      } else if (running && TestManager::state == 10 && sinceResult < 0) {
        sinceResult = 0;
        if (TestManager::testmode == 1) {
          ++r.brainTests;
        } else {
          ++r.gameRuns;
        }
      } else if (sinceResult >= 0 && ++sinceResult == 4 * 60) {
        // The result has shown, the verdict counted up: on to the next run.
        if (r.gameRuns >= opt.gameRuns && r.brainTests >= opt.brainTests) break;
        const char* restart = TestManager::testmode == 1 ? "restartTestButton" : "restartButton";
        if (!Shown(s, restart)) {
          r.error = std::string("no ") + restart + " on the result";
          return r;
        }
        finger.Tap(s, s.Find(restart)->WorldPosition().xy());
        // Lets the menu branch start another run, and lets the idle count below advance until it
        // does.
        running = false;
      }
    }
    // Catches a game scene where no run starts: more than 1,800 such frames, 30 s, end the
    // session. Time spent inside a run does not count.
    if (!running && scene == "testmode" && ++idle > 60 * 30) {
      r.error = "stuck in the game scene";
      return r;
    }
    if (scene != "testmode") idle = 0;
    if (shots != nullptr && scene == "testmode" && Shown(s, "shockwave") && r.gameRuns == 0) ++sweep;
    const bool shoot = shots != nullptr && (sweep == 10 || sweep == 30 || sweep == 60);
    // Has to be asked for before the frame runs, since the picture is taken as it is presented.
    backend->KeepPresentedFrame(shoot);
    if (frame % kFloorEvery == 0) r.floor.push_back(floorFrame());
    // Taken after the floor copy and just before the clock starts, so both cover the engine's
    // frame alone.
    const CacheCounts before = CacheCounts::Of(*backend);
    const auto t0 = Clock::now();
    const bool goOn = eng.Frame();
    done();
    r.frames.push_back(Seconds(t0));
    // The first frame always qualifies, so worst is filled from the start; on a tie the later
    // frame wins.
    if (r.frames.back() >= worstSeconds) {
      worstSeconds = r.frames.back();
      r.worst = Where(frame, scene, inScene, before, CacheCounts::Of(*backend));
    }
    if (measureMenu) {
      r.menuMegabytes = ResidentMegabytes();
      measureMenu = false;
    }
    // TOLVARIN_SESSION_TRACE=MS names each frame slower than MS milliseconds (30 when empty).
    if (const char* trace = std::getenv("TOLVARIN_SESSION_TRACE");
        trace != nullptr && r.frames.back() * 1e3 > (*trace != '\0' ? std::atof(trace) : 30.0)) {
      std::fprintf(stderr, "frame %d %.1f ms: %s, %d frames in, state %d\n", frame, r.frames.back() * 1e3, scene.c_str(),
                   inScene, TestManager::state);
    }
    if (std::getenv("TOLVARIN_SESSION_TRACE") != nullptr) {
      // Resident memory each time it moves by more than 4 MB, beside what the caches hold.
      static double lastRss = 0;
      const double rss = ResidentMegabytes();
      if (std::fabs(rss - lastRss) > 4.0) {
        std::fprintf(stderr, "rss %.1f MB at frame %d (%s, %d in, state %d) live %.1f MB\n", rss, frame, scene.c_str(), inScene,
                     TestManager::state, (backend->pictures().liveBytes() + backend->texts().liveBytes()) / 1048576.0);
        // Moves only when a line is printed, so slow growth adds up: from 100 MB, steps of 1 MB
        // are reported on reaching 105.
        lastRss = rss;
      }
    }
    if (!goOn || !eng.error().empty() || !backend->error().empty()) {
      // The engine's error takes precedence over the backend's; the fixed text covers a stop that
      // neither explains.
      r.error = !eng.error().empty() ? eng.error() : !backend->error().empty() ? backend->error() : "the game stopped";
      return r;
    }
    if (shoot && backend->presentedFrame()) {
      if (auto png = backend->platform().EncodePng(*backend->presentedFrame())) {
        const std::string to = std::string(shots) + "/shockwave-" + std::to_string(opt.width) + "x" +
                               std::to_string(opt.height) + "-" + opt.renderer + "-" + std::to_string(sweep) + ".png";
        std::ofstream(to, std::ios::binary).write(reinterpret_cast<const char*>(png->data()),
                                                  static_cast<std::streamsize>(png->size()));
      }
    }
    const size_t live = backend->pictures().peakBytes() + backend->texts().peakBytes();
    r.liveMegabytes = std::max(r.liveMegabytes, static_cast<double>(live) / (1024.0 * 1024.0));
  }
  // The loop ends either by its break or by running out of frames, and the run counts tell which.
  if (r.gameRuns < opt.gameRuns || r.brainTests < opt.brainTests) r.error = "the session did not reach its end";
  r.budgetMegabytes =
      static_cast<double>(backend->pictures().budgetBytes() + backend->texts().budgetBytes()) / (1024.0 * 1024.0);
  // The kernel's high-water mark covers the whole life of the process, so one reading at the end
  // is enough.
  r.peakMegabytes = PeakMegabytes();
  return r;
}

// Each series is preceded by its length so Read can size it. The error and the worst frame may
// contain spaces, so they come last, each on a line of its own, and must hold no newline.
std::string SessionRun::Write(const Result& r) {
  std::ostringstream out;
  out.precision(9);
  out << r.menuMegabytes << ' ' << r.peakMegabytes << ' ' << r.liveMegabytes << ' ' << r.budgetMegabytes << ' '
      << r.gameRuns << ' ' << r.brainTests << ' ' << r.frames.size();
  for (double f : r.frames) out << ' ' << f;
  out << ' ' << r.floor.size();
  for (double f : r.floor) out << ' ' << f;
  out << "\n" << r.error << "\n" << r.worst << "\n";
  return out.str();
}

SessionRun::Result SessionRun::Read(const std::string& text) {
  Result r;
  std::istringstream in(text);
  size_t n = 0;
  // A child that died before writing leaves nothing to parse, which is reported as an error, not
  // as a run of zeros.
  if (!(in >> r.menuMegabytes >> r.peakMegabytes >> r.liveMegabytes >> r.budgetMegabytes >> r.gameRuns >>
        r.brainTests >> n)) {
    r.error = "the session wrote no result";
    return r;
  }
  r.frames.resize(n);
  for (double& f : r.frames) in >> f;
  in >> n;
  r.floor.resize(n);
  for (double& f : r.floor) in >> f;
  std::string line;
  // Extraction stops right after the last number, so this consumes the rest of that line; without
  // it the error would read as empty.
  std::getline(in, line);
  std::getline(in, r.error);
  std::getline(in, r.worst);
  return r;
}

}  // namespace bench
