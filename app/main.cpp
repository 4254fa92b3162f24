// The tolvarin program: reads the command line, opens the window, registers the game's
// classes, opens the first scene and runs frames until the player leaves.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "app/asset_locator.h"
#include "app/command_line.h"
#include "engine/class_registry.h"
#include "engine/engine.h"
#include "engine/sdl/sdl_backend.h"
#include "game/game_register.h"
#include "results/game_services_ids.h"
#include "results/number_text.h"

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "tolvarin: %s\n", message.c_str());
  return 1;
}

// The desktop groups a window with its launcher entry by the window's class (X11
// WM_CLASS, the Wayland app id): both are the entry's name, tolvarin.desktop, whatever
// the program file happens to be called. A value already in the environment wins.
void SetWindowIdentity() {
  setenv("SDL_VIDEO_X11_WMCLASS", "tolvarin", 0);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", "tolvarin", 0);
  SDL_SetHint(SDL_HINT_APP_NAME, "Tolvarin");
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

}  // namespace

int main(int argc, char** argv) {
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
  options.language = cl.language;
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
  config.seed = cl.seed ? *cl.seed : std::random_device{}();
  engine::Engine engine(*backend, registry, config);
  if (!engine.LoadSceneNow(cl.scene)) return Fail(engine.error());

  int frames = 0;
  bool wantShot = !cl.screenshot.empty();
  while (true) {
    if (cl.frames && wantShot) backend->KeepPresentedFrame(frames + 1 == *cl.frames);
    bool goOn = engine.Frame();
    if (!backend->error().empty()) return Fail(backend->error());
    if (!engine.error().empty()) return Fail(engine.error());
    if (!goOn) break;
    ++frames;
    if (cl.frames && frames >= *cl.frames) break;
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
