// The tolvarin program in a browser page: loads the saved data from the browser's
// storage, then runs the game one frame per animation frame of the page. The page's
// tests read the game's state through tolvarin_state_json, which only ever reads.
#include <SDL.h>
#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/asset_locator.h"
#include "app/command_line.h"
#include "engine/class_registry.h"
#include "engine/engine.h"
#include "engine/sdl/sdl_backend.h"
#include "engine/web/browser_language.h"
#include "engine/web/browser_storage.h"
#include "engine/web/page_loop.h"
#include "engine/web/page_safe_area.h"
#include "frontend/saved_keys.h"
#include "game/game_register.h"
#include "main/test_manager.h"
#include "results/game_services_ids.h"
#include "results/number_text.h"

namespace {

constexpr const char* kAssetRoot = "/assets";
constexpr const char* kDataDir = "/data";
constexpr int kFramesBetweenSaves = 180;

struct WebGame {
  std::unique_ptr<engine::SdlBackend> backend;
  engine::ClassRegistry registry;
  std::unique_ptr<engine::Engine> engine;
  std::string stateJson;
  int framesSinceSave = 0;
};

// Lives as long as the page: the browser's loop calls into it after main has returned.
WebGame* theGame = nullptr;

// clang-format off
EM_JS(void, tolvarin_js_failed, (const char* message), {
  var text = UTF8ToString(message);
  if (Module.onGameError) Module.onGameError(text); else console.error(text);
});
// clang-format on

void Fail(const std::string& message) {
  std::fprintf(stderr, "tolvarin: %s\n", message.c_str());
  tolvarin_js_failed(message.c_str());
}

bool Frame() {
  bool goOn = theGame->engine->Frame();
  // The preferences save themselves on every write; the game-services file is written
  // by its own code, so the folder also goes to the store every few seconds. A save
  // copies only what changed.
  if (++theGame->framesSinceSave >= kFramesBetweenSaves) {
    theGame->framesSinceSave = 0;
    engine::BrowserStorage::Save();
  }
  if (!theGame->backend->error().empty()) {
    Fail(theGame->backend->error());
    return false;
  }
  if (!theGame->engine->error().empty()) {
    Fail(theGame->engine->error());
    return false;
  }
  return goOn;
}

void Hidden(bool hidden) {
  engine::SdlBackend& backend = *theGame->backend;
  if (hidden) {
    backend.clock().Pause();
    backend.sdlAudio().Pause();
    backend.sdlInput().LiftAll();
    // Game-services files are written without the preferences' own save.
    engine::BrowserStorage::Save();
  } else {
    backend.clock().Resume();
    backend.sdlAudio().Resume();
  }
}

void Start() {
  app::CommandLine defaults = app::ParseCommandLine({}).options;
  std::vector<std::string> roots{kAssetRoot};
  app::FontChoice font = app::FindFont("", roots);
  if (!font.error.empty()) return Fail(font.error);

  engine::SdlBackendOptions options;
  options.windowWidth = defaults.width;
  options.windowHeight = defaults.height;
  options.font = font.regular;
  options.boldFont = font.bold;
  options.dataDir = kDataDir;
  options.language = engine::BrowserLanguage();
  options.safeArea = engine::PageSafeArea;
  options.assetRoots = roots;
  for (int n = 1; n <= 5; ++n) options.achievementIds.push_back(game::AchievementId(n));
  options.leaderboardIds = {game::LeaderboardId()};
  // The local screens write times and draw panels as the game does.
  options.scoreText = game::LeaderboardScoreText;
  options.panelPicture = "pictures/panel.svg";
  // The page pauses the game itself when it is hidden; the backend must never wait
  // for events, which would hang the page.
  options.pauseWhenInactive = false;

  auto* g = new WebGame();
  std::string error;
  g->backend = engine::SdlBackend::Create(options, &error);
  if (!g->backend) {
    delete g;
    return Fail(error);
  }
  // The browser paces the frames; a limiter would only sleep inside one.
  g->backend->clock().SetFrameLimit(0);
  game::RegisterGameClasses(g->registry);
  engine::EngineConfig config;
  config.assetRoots = roots;
  config.seed = std::random_device{}();
  g->engine = std::make_unique<engine::Engine>(*g->backend, g->registry, config);
  if (!g->engine->LoadSceneNow(defaults.scene)) {
    std::string why = g->engine->error();
    delete g;
    return Fail(why);
  }
  theGame = g;
  engine::PageLoop::Run({Frame, Hidden});
}

}  // namespace

extern "C" {

// The game's state for the page's tests, as JSON; null before the game has started.
EMSCRIPTEN_KEEPALIVE const char* tolvarin_state_json() {
  if (theGame == nullptr) return nullptr;
  nlohmann::json state;
  engine::Engine& e = *theGame->engine;
  const engine::Scene* scene = e.scene();
  state["scene"] = scene != nullptr ? scene->name() : "";
  state["state"] = game::TestManager::state;
  state["time"] = game::TestManager::ti;
  state["best"] = game::Load(e.preferences(), game::SavedKeys::tops2);
  state["gameTime"] = e.time().time();
  state["frames"] = e.time().frameCount();
  state["paused"] = theGame->backend->paused();
  state["language"] = e.input().language();
  state["platform"] = e.input().platform();
  state["saves"] = engine::BrowserStorage::savesDone();
  int left = 0, right = 0;
  if (scene != nullptr) {
    for (const engine::GameObject* bolt : scene->FindActiveWithTag("laser")) {
      (bolt->WorldPosition().x < 0.0f ? left : right) += 1;
    }
  }
  state["lasersLeft"] = left;
  state["lasersRight"] = right;
  theGame->stateJson = state.dump();
  return theGame->stateJson.c_str();
}

// Where a named object of the open scene is, in the canvas's pixels, as JSON (so tests
// can tap it); null when the scene has no such object.
EMSCRIPTEN_KEEPALIVE const char* tolvarin_object_json(const char* name) {
  if (theGame == nullptr || name == nullptr || theGame->engine->scene() == nullptr) return nullptr;
  const engine::Scene& scene = *theGame->engine->scene();
  const engine::GameObject* object = scene.Find(name);
  if (object == nullptr) return nullptr;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(theGame->backend->renderer(), &w, &h);
  SDL_Rect viewport = engine::SdlBackend::ViewportFor(w, h);
  engine::Vec2 p = scene.view().WorldToScreen(object->WorldPosition().xy());
  nlohmann::json where;
  where["active"] = object->activeInHierarchy();
  where["x"] = p.x + static_cast<float>(viewport.x);
  where["y"] = p.y + static_cast<float>(viewport.y);
  where["canvasWidth"] = w;
  where["canvasHeight"] = h;
  theGame->stateJson = where.dump();
  return theGame->stateJson.c_str();
}

}  // extern "C"

int main() {
  // The game starts once the saved data has loaded; main returns to the page meanwhile.
  engine::BrowserStorage::Mount(kDataDir, Start);
  return 0;
}
