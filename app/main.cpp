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

int Run(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  app::ParseResult parsed = app::ParseCommandLine(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "tolvarin: %s\n%s", parsed.error.c_str(), app::Usage().c_str());
    return 2;
  }
  const app::CommandLine& cl = parsed.options;
  if (cl.help) {
    std::fputs(app::Usage().c_str(), stdout);
    return 0;
  }
  if (cl.version) {
    std::printf("tolvarin %s\n", TOLVARIN_VERSION);
    return 0;
  }

  // A replay brings its own seed, scene, language and screen size.
  engine::ReplayFile replayFile;
  const bool replaying = !cl.replay.empty();
  if (replaying) {
    if (!replayFile.Read(cl.replay)) return Fail(replayFile.error());
  }
  const engine::ReplayHeader& recorded = replayFile.header();

  if (std::string missing = app::MissingAssetFolder(cl.assetDirs); !missing.empty()) return Fail(missing);
  std::vector<std::string> roots = cl.assetDirs.empty() ? app::DefaultAssetRoots() : cl.assetDirs;
  app::FontChoice font = app::FindFont(cl.font, roots);
  if (!font.error.empty()) return Fail(font.error);

  SetWindowIdentity();
  engine::SdlBackendOptions options;
  options.title = "Tolvarin";  // the launcher entry's Name
  options.windowWidth = cl.width;
  options.windowHeight = cl.height;
  options.fullscreen = cl.fullscreen;
  options.font = font.regular;
  options.boldFont = font.bold;
  options.dataDir = cl.dataDir;
  options.language = replaying ? recorded.language : cl.language;
  if (replaying) {
    // Touches are kept in field units, so any window replays them in their places.
    if (!cl.windowed) {
      options.windowWidth = recorded.screenWidth;
      options.windowHeight = recorded.screenHeight;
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
  std::string error;
  std::unique_ptr<engine::SdlBackend> backend = engine::SdlBackend::Create(options, &error);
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
    if (backend->screen().width != recorded.screenWidth || backend->screen().height != recorded.screenHeight) {
      std::fprintf(stderr, "tolvarin: %s: recorded on a %dx%d screen, replayed on %dx%d; it may come out different\n",
                   cl.replay.c_str(), recorded.screenWidth, recorded.screenHeight, backend->screen().width,
                   backend->screen().height);
    }
    player->Attach(engine);
  } else if (!cl.record.empty() && !recorder.Start(engine, cl.record, TOLVARIN_VERSION, scene, config.seed)) {
    return Fail(recorder.error());
  }
  if (!engine.LoadSceneNow(scene)) return Fail(engine.error());

  int frames = 0;
  bool wantShot = !cl.screenshot.empty();
  while (!(replaying && player->done())) {
    if (cl.frames && wantShot) backend->KeepPresentedFrame(frames + 1 == *cl.frames);
    bool goOn = engine.Frame();
    if (!backend->error().empty()) return Fail(backend->error());
    if (!engine.error().empty()) return Fail(engine.error());
    if (!goOn) break;
    ++frames;
    if (cl.frames && frames >= *cl.frames) break;
  }
  // Nothing plays after the last frame; the sound device must not hold the quit up.
  backend->sdlAudio().ReleaseForExit();

  if (replaying) {
    engine::StateDigest end = player->Finish(engine);
    std::printf("replayed %zu of %zu frames: %s\n", player->played(), replayFile.frames().size(), end.Summary().c_str());
    if (!player->divergence().empty()) {
      return Fail(cl.replay + ": the replay left the recording at " + player->divergence());
    }
    if (!replayFile.notice().empty()) {
      std::fprintf(stderr, "tolvarin: %s\n", replayFile.notice().c_str());
      return engine::ReplayFile::kCutOffStatus;
    }
  }
  if (!cl.record.empty()) {
    if (!recorder.Finish(engine)) return Fail(recorder.error());
    std::printf("recorded %s: %s\n", cl.record.c_str(), recorder.summary().c_str());
  }
  if (wantShot) {
    if (frames < *cl.frames || !backend->presentedFrame()) {
      return Fail("the game stopped after " + std::to_string(frames) + " of " + std::to_string(*cl.frames) +
                  " frames; no screenshot");
    }
    auto png = backend->platform().EncodePng(*backend->presentedFrame());
    if (!png) return Fail(cl.screenshot + ": cannot encode the picture as PNG");
    if (!WriteBytes(cl.screenshot, *png)) return Fail(cl.screenshot + ": cannot write the file");
  }
  return 0;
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
