// The tolvarin program: reads the command line, opens the window, registers the game's
// classes, opens the first scene and runs frames until the player leaves.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/asset_locator.h"
#include "app/command_line.h"
#include "engine/class_registry.h"
#include "engine/engine.h"
#include "engine/replay/replay_file.h"
#include "engine/replay/replay_player.h"
#include "engine/replay/replay_recorder.h"
#include "engine/sdl/sdl_backend.h"
#include "game/game_register.h"
#include "main/run_digest.h"
#include "results/game_services_ids.h"
#include "results/number_text.h"

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "tolvarin: %s\n", message.c_str());
  return 1;
}

// The desktop groups a window with its launcher entry by the window's class (X11
// WM_CLASS, the Wayland app id): both are the entry's name, com.tolvarin.game.desktop,
// whatever the program file happens to be called. A value already in the environment wins.
void SetWindowIdentity() {
  setenv("SDL_VIDEO_X11_WMCLASS", "com.tolvarin.game", 0);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", "com.tolvarin.game", 0);
  SDL_SetHint(SDL_HINT_APP_NAME, "Tolvarin");
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

// The window, fonts, stores and local screens the run asks for; a replay brings its own
// language and, unless a window size is given, its screen size.
engine::SdlBackendOptions BackendOptions(const app::CommandLine& cl, const std::vector<std::string>& roots,
                                         const app::FontChoice& font, const engine::ReplayHeader* recorded) {
  engine::SdlBackendOptions options;
  options.title = "Tolvarin";  // the launcher entry's Name
  options.windowWidth = cl.width;
  options.windowHeight = cl.height;
  options.fullscreen = cl.fullscreen;
  options.font = font.regular;
  options.boldFont = font.bold;
  options.dataDir = cl.dataDir;
  options.language = recorded ? recorded->language : cl.language;
  if (recorded) {
    // Touches are kept in field units, so any window replays them in their places.
    if (!cl.windowed) {
      options.windowWidth = recorded->screenWidth;
      options.windowHeight = recorded->screenHeight;
    }
    options.fullscreen = false;
    options.pauseWhenInactive = false;
    options.savedData = false;
  }
  options.assetRoots = roots;
  for (int n = 1; n <= 5; ++n) options.achievementIds.push_back(game::AchievementId(n));
  options.leaderboardIds = {game::LeaderboardId()};
  // The local screens write times and draw panels as the game does.
  options.scoreText = game::LeaderboardScoreText;
  options.panelPicture = "pictures/panel.svg";
  if (cl.frames) {
    // A counted run is a reproducible one: fixed frame times, and no pausing when the
    // window is not in front.
    options.fixedFrameTime = 1.0f / 60.0f;
    options.pauseWhenInactive = false;
  }
  return options;
}

void WarnOnOtherScreen(const std::string& path, const engine::ReplayHeader& recorded, engine::ScreenSize screen) {
  if (screen.width == recorded.screenWidth && screen.height == recorded.screenHeight) return;
  std::fprintf(stderr, "tolvarin: %s: recorded on a %dx%d screen, replayed on %dx%d; it may come out different\n",
               path.c_str(), recorded.screenWidth, recorded.screenHeight, screen.width, screen.height);
}

// Runs frames until the game, the recording or the frame count ends; the frames played,
// or an error.
std::optional<int> PlayFrames(engine::Engine& engine, engine::SdlBackend& backend, const app::CommandLine& cl,
                              const engine::ReplayPlayer* player, std::string& error) {
  int frames = 0;
  const bool wantShot = !cl.screenshot.empty();
  while (!(player && player->done())) {
    if (cl.frames && wantShot) backend.KeepPresentedFrame(frames + 1 == *cl.frames);
    bool goOn = engine.Frame();
    error = !backend.error().empty() ? backend.error() : engine.error();
    if (!error.empty()) return std::nullopt;
    if (!goOn) break;
    ++frames;
    if (cl.frames && frames >= *cl.frames) break;
  }
  return frames;
}

// How a replay came out: 0 when it followed the whole recording.
int ReportReplay(engine::Engine& engine, engine::ReplayPlayer& player, const engine::ReplayFile& file,
                 const std::string& path) {
  engine::StateDigest end = player.Finish(engine);
  std::printf("replayed %zu of %zu frames: %s\n", player.played(), file.frames().size(), end.Summary().c_str());
  if (!player.divergence().empty()) return Fail(path + ": the replay left the recording at " + player.divergence());
  if (!file.notice().empty()) {
    std::fprintf(stderr, "tolvarin: %s\n", file.notice().c_str());
    return engine::ReplayFile::kCutOffStatus;
  }
  return 0;
}

int WriteScreenshot(engine::SdlBackend& backend, const app::CommandLine& cl, int frames) {
  if (frames < *cl.frames || !backend.presentedFrame()) {
    return Fail("the game stopped after " + std::to_string(frames) + " of " + std::to_string(*cl.frames) +
                " frames; no screenshot");
  }
  auto png = backend.platform().EncodePng(*backend.presentedFrame());
  if (!png) return Fail(cl.screenshot + ": cannot encode the picture as PNG");
  if (!WriteBytes(cl.screenshot, *png)) return Fail(cl.screenshot + ": cannot write the file");
  return 0;
}

// Opens the window, plays the run the command line asks for, and says how it ended.
int Play(const app::CommandLine& cl) {
  // A replay brings its own seed, scene, language and screen size.
  engine::ReplayFile replayFile;
  const bool replaying = !cl.replay.empty();
  if (replaying && !replayFile.Read(cl.replay)) return Fail(replayFile.error());
  const engine::ReplayHeader& recorded = replayFile.header();

  if (std::string missing = app::MissingAssetFolder(cl.assetDirs); !missing.empty()) return Fail(missing);
  std::vector<std::string> roots = cl.assetDirs.empty() ? app::DefaultAssetRoots() : cl.assetDirs;
  app::FontChoice font = app::FindFont(cl.font, roots);
  if (!font.error.empty()) return Fail(font.error);

  SetWindowIdentity();
  std::string error;
  std::unique_ptr<engine::SdlBackend> backend =
      engine::SdlBackend::Create(BackendOptions(cl, roots, font, replaying ? &recorded : nullptr), &error);
  if (!backend) return Fail(error);

  engine::ClassRegistry registry;
  game::RegisterGameClasses(registry);
  engine::EngineConfig config;
  config.assetRoots = roots;
  config.seed = replaying ? recorded.seed : cl.seed ? *cl.seed : std::random_device{}();
  const std::string scene = replaying ? recorded.scene : cl.scene;
  // Both outlive the engine, which holds on to their stand-in services.
  engine::ReplayRecorder recorder(game::RunDigest::Describe);
  std::optional<engine::ReplayPlayer> player;
  if (replaying) player.emplace(replayFile, game::RunDigest::Describe);
  engine::Engine engine(*backend, registry, config);
  if (replaying) {
    WarnOnOtherScreen(cl.replay, recorded, backend->screen());
    player->Attach(engine);
  } else if (!cl.record.empty() && !recorder.Start(engine, cl.record, TOLVARIN_VERSION, scene, config.seed)) {
    return Fail(recorder.error());
  }
  if (!engine.LoadSceneNow(scene)) return Fail(engine.error());

  std::optional<int> frames = PlayFrames(engine, *backend, cl, player ? &*player : nullptr, error);
  if (!frames) return Fail(error);
  // Nothing plays after the last frame; the sound device must not hold the quit up.
  backend->sdlAudio().ReleaseForExit();

  if (replaying) {
    if (int status = ReportReplay(engine, *player, replayFile, cl.replay); status != 0) return status;
  }
  if (!cl.record.empty()) {
    if (!recorder.Finish(engine)) return Fail(recorder.error());
    std::printf("recorded %s: %s\n", cl.record.c_str(), recorder.summary().c_str());
  }
  return cl.screenshot.empty() ? 0 : WriteScreenshot(*backend, cl, *frames);
}

int Run(int argc, char** argv) {
  app::ParseResult parsed = app::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "tolvarin: %s\n%s", parsed.error.c_str(), app::Usage().c_str());
    return 2;
  }
  if (parsed.options.help) {
    std::fputs(app::Usage().c_str(), stdout);
    return 0;
  }
  if (parsed.options.version) {
    std::printf("tolvarin %s\n", TOLVARIN_VERSION);
    return 0;
  }
  return Play(parsed.options);
}

}  // namespace

int main(int argc, char** argv) {
  // Whatever a file or the system throws ends in one line, never an abort.
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
}
