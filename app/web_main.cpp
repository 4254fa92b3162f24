// The tolvarin program in a browser page: loads the saved data from the browser's
// storage, then runs the game one frame per animation frame of the page. The page's
// tests read the game's state through tolvarin_state_json, which only ever reads.
// Every session is recorded from its first frame, so the page can hand the player (or
// a tester) a replay file of what was just played.
#include <SDL.h>
#include <emscripten.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/asset_locator.h"
#include "app/command_line.h"
#include "engine/class_registry.h"
#include "engine/engine.h"
#include "engine/replay/replay_recorder.h"
#include "engine/sdl/sdl_backend.h"
#include "engine/web/browser_language.h"
#include "engine/web/browser_storage.h"
#include "engine/web/device_motion.h"
#include "engine/web/page_loop.h"
#include "engine/web/page_safe_area.h"
#include "frontend/saved_keys.h"
#include "game/game_register.h"
#include "main/run_digest.h"
#include "main/test_manager.h"
#include "results/game_services_ids.h"
#include "results/number_text.h"

namespace {

constexpr const char* kAssetRoot = "/assets";
constexpr const char* kDataDir = "/data";
constexpr int kFramesBetweenSaves = 180;
constexpr const char* kRecordingFile = "/tmp/tolvarin-session.trp";
// Two hours at 60 frames a second, some megabytes in memory: the recording closes there.
constexpr uint64_t kMostRecordedFrames = 2ull * 60 * 60 * 60;

struct WebGame {
  std::unique_ptr<engine::SdlBackend> backend;
  engine::ClassRegistry registry;
  // Outlives the engine, which holds on to its stand-in services.
  std::unique_ptr<engine::ReplayRecorder> recorder;
  bool recording = false;
  std::unique_ptr<engine::Engine> engine;
  std::string stateJson;
  std::string replayJson;
  int framesSinceSave = 0;
};

// Lives as long as the page: the browser's loop calls into it after main has returned.
WebGame* theGame = nullptr;

// clang-format off
EM_JS(void, tolvarin_js_failed, (const char* message), {
  var text = UTF8ToString(message);
  if (Module.onGameError) Module.onGameError(text); else console.error(text);
});
// The page leaves once the game has quit (the exit prompt's QUIT).
EM_JS(void, tolvarin_js_quit, (), {
  if (Module.onGameQuit) Module.onGameQuit();
});

EM_JS(void, tolvarin_js_offer_replay, (const unsigned char* bytes, int size, const char* name), {
  var data = HEAPU8.slice(bytes, bytes + size);
  var blob = new Blob([data], { type: 'application/octet-stream' });
  var url = URL.createObjectURL(blob);
  var a = document.createElement('a');
  a.href = url;
  a.download = UTF8ToString(name);
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(function() { URL.revokeObjectURL(url); }, 10000);
});
// clang-format on

// Closes the session's recording with its final digest; once only.
void EndRecording() {
  if (!theGame->recording) return;
  theGame->recording = false;
  if (!theGame->recorder->Finish(*theGame->engine)) {
    std::fprintf(stderr, "tolvarin: the recording could not be finished: %s\n", theGame->recorder->error().c_str());
  }
}

void Fail(const std::string& message) {
  std::fprintf(stderr, "tolvarin: %s\n", message.c_str());
  tolvarin_js_failed(message.c_str());
}

bool Frame() {
  bool goOn = theGame->engine->Frame();
  if (theGame->recording && !theGame->recorder->error().empty()) {
    std::fprintf(stderr, "tolvarin: recording stopped: %s\n", theGame->recorder->error().c_str());
    theGame->recording = false;
  }
  if (theGame->recording && theGame->engine->time().frameCount() >= kMostRecordedFrames) EndRecording();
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
  if (!goOn) {
    EndRecording();
    engine::BrowserStorage::Save();
    tolvarin_js_quit();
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

void MakeBackend(void* game);
void MakeEngine(void* game);
void StartScene(void* game);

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
  // Opening the sound device takes a tenth of a second; nothing sounds before the first
  // touch, so it waits for the first sound.
  options.soundAfterFirstFrame = false;
  // The shockwave's picture is several times the screen: made a band at a time during
  // the run, it is ready when the run ends instead of holding that frame for long.
  options.pictureWorkMs = 4.0;

  auto* g = new WebGame();
  std::string error;
  g->backend = engine::SdlBackend::Begin(options, &error);
  if (!g->backend) {
    delete g;
    return Fail(error);
  }
  // The start goes in tasks of its own, the backend's steps, the engine and the scene:
  // the page answers in between, and no one task holds it for long.
  emscripten_async_call(MakeBackend, g, 0);
}

void MakeBackend(void* game) {
  auto* g = static_cast<WebGame*>(game);
  std::string error;
  switch (g->backend->Next(&error)) {
    case engine::SdlBackend::Making::kMore:
      return emscripten_async_call(MakeBackend, g, 0);
    case engine::SdlBackend::Making::kDone:
      return emscripten_async_call(MakeEngine, g, 0);
    case engine::SdlBackend::Making::kFailed:
      delete g;
      return Fail(error);
  }
}

void MakeEngine(void* game) {
  auto* g = static_cast<WebGame*>(game);
  app::CommandLine defaults = app::ParseCommandLine({}).options;
  std::vector<std::string> roots{kAssetRoot};
  // The browser paces the frames; a limiter would only sleep inside one.
  g->backend->clock().SetFrameLimit(0);
  // SDL has no sensor in a browser; the page hears the phone's motion.
  g->backend->sdlInput().SetMotionSource(engine::DeviceMotion::Read);
  game::RegisterGameClasses(g->registry);
  engine::EngineConfig config;
  config.assetRoots = roots;
  config.seed = std::random_device{}();
  g->recorder = std::make_unique<engine::ReplayRecorder>(game::RunDigest::Describe);
  g->engine = std::make_unique<engine::Engine>(*g->backend, g->registry, config);
  // A session that cannot be recorded still plays.
  g->recording = g->recorder->Start(*g->engine, kRecordingFile, TOLVARIN_VERSION, defaults.scene, config.seed);
  if (!g->recording) std::fprintf(stderr, "tolvarin: not recording: %s\n", g->recorder->error().c_str());
  emscripten_async_call(StartScene, g, 0);
}

void StartScene(void* game) {
  auto* g = static_cast<WebGame*>(game);
  if (!g->engine->LoadSceneNow(app::ParseCommandLine({}).options.scene)) {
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
  engine::ServicesOverlay& overlay = theGame->backend->overlay();
  state["notice"] = overlay.toastVisible() ? overlay.toastText() : "";
  state["recording"] = theGame->recording;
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
  where["worldX"] = object->WorldPosition().x;
  where["worldY"] = object->WorldPosition().y;
  where["x"] = p.x + static_cast<float>(viewport.x);
  where["y"] = p.y + static_cast<float>(viewport.y);
  where["canvasWidth"] = w;
  where["canvasHeight"] = h;
  theGame->stateJson = where.dump();
  return theGame->stateJson.c_str();
}

// The back gesture, as the page hears it: the same key as Android's back key.
EMSCRIPTEN_KEEPALIVE void tolvarin_back() {
  for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = SDLK_AC_BACK;
    e.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
    SDL_PushEvent(&e);
  }
}

// Ends the session's recording (the game goes on unrecorded) and offers it as a
// download; the same file again on later calls. JSON with the file's name, size and
// final digest; null when there is no recording.
EMSCRIPTEN_KEEPALIVE const char* tolvarin_save_replay() {
  if (theGame == nullptr) return nullptr;
  EndRecording();
  std::ifstream in(kRecordingFile, std::ios::binary);
  if (!in) return nullptr;
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string name = "tolvarin-run.trp";
  tolvarin_js_offer_replay(bytes.data(), static_cast<int>(bytes.size()), name.c_str());
  nlohmann::json saved;
  saved["name"] = name;
  saved["bytes"] = bytes.size();
  saved["digest"] = theGame->recorder->summary();
  theGame->replayJson = saved.dump();
  return theGame->replayJson.c_str();
}

}  // extern "C"

int main() {
  // The game starts once the saved data has loaded; main returns to the page meanwhile.
  engine::BrowserStorage::Mount(kDataDir, Start);
  return 0;
}
