#include "engine/sdl/sdl_backend.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <SDL_image.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/scene.h"
#include "engine/sdl/labels_ahead.h"
#include "engine/sdl/system_locale.h"
#include "engine/sdl/window_fit.h"

namespace engine {

namespace {
constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
constexpr int kLimiterFps = 60;

// Pictures' pixels are large blocks made and let go all through a session. glibc would
// raise its threshold for mapping blocks of their own after the first is let go, and
// later ones, carved from the heap, would leave holes it cannot give back: the game's
// memory would grow by the pictures it once held. A fixed threshold keeps every large
// block in pages of its own, returned as soon as it goes. Fixing it also fixes the heap's
// trim threshold at 128 KB, and a GL driver's small blocks, made and let go at every
// change of texture or blending, would hand the heap's top back and fault it in again
// each time (25 us a change on Mesa's software GL): a few megabytes stay.
void ReturnLargeBlocks() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
  mallopt(M_TRIM_THRESHOLD, 4 * 1024 * 1024);
#endif
}

bool IsSoftware(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  return SDL_GetRendererInfo(renderer, &info) == 0 && SDL_strcmp(info.name, "software") == 0;
}

// A GL renderer compiles the shader for each kind of texture the first time it draws
// one, some milliseconds each on a software GL: drawn once here, into the back buffer the
// first frame clears, the first frame does not pay for them.
void WarmShaders(SDL_Renderer* renderer) {
  if (!PlatformParts::WarmShadersAtStart() || IsSoftware(renderer)) return;
  const SDL_Vertex corner[3] = {{{0.0f, 0.0f}, {255, 255, 255, 0}, {0.0f, 0.0f}},
                                {{1.0f, 0.0f}, {255, 255, 255, 0}, {1.0f, 0.0f}},
                                {{0.0f, 1.0f}, {255, 255, 255, 0}, {0.0f, 1.0f}}};
  // Pictures and labels (ARGB), opaque pictures (RGB), plain rectangles.
  for (Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888}) {
    SDL_Texture* t = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STATIC, 1, 1);
    if (t == nullptr) continue;
    const Uint32 pixel = 0;
    SDL_UpdateTexture(t, nullptr, &pixel, 4);
    SDL_RenderGeometry(renderer, t, corner, 3, nullptr, 0);
    SDL_RenderFlush(renderer);
    SDL_DestroyTexture(t);
  }
  SDL_RenderGeometry(renderer, nullptr, corner, 3, nullptr, 0);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderFlush(renderer);
}

// `rel` in the first asset folder that holds it as a regular file; "" when none does.
std::string FirstInRoots(const std::vector<std::string>& roots, const std::string& rel) {
  for (const std::string& root : roots) {
    std::string file = JoinPath(root, rel);
    std::error_code exists;
    if (std::filesystem::is_regular_file(file, exists)) return file;
  }
  return "";
}
}  // namespace

SDL_Rect SdlBackend::ViewportFor(int w, int h) {
  // The view takes any shape (see View), so the picture fills the window: no bars.
  return {0, 0, std::max(1, w), std::max(1, h)};
}

int SdlBackend::RenderDriverIndex(const std::string& name) {
  if (name.empty()) return -1;
  for (int i = 0, n = SDL_GetNumRenderDrivers(); i < n; ++i) {
    SDL_RendererInfo info{};
    if (SDL_GetRenderDriverInfo(i, &info) == 0 && SDL_strcasecmp(info.name, name.c_str()) == 0) return i;
  }
  return -2;
}

std::unique_ptr<SdlBackend> SdlBackend::Create(const SdlBackendOptions& options, std::string* error) {
  ReturnLargeBlocks();
  std::unique_ptr<SdlBackend> backend(new SdlBackend());
  std::string why;
  if (!backend->Init(options, &why)) {
    if (error != nullptr) *error = why;
    return nullptr;
  }
  return backend;
}

std::unique_ptr<SdlBackend> SdlBackend::Begin(const SdlBackendOptions& options, std::string* error) {
  ReturnLargeBlocks();
  std::unique_ptr<SdlBackend> backend(new SdlBackend());
  backend->options_ = options;
  std::string why;
  if (backend->Next(&why) == Making::kFailed) {
    if (error != nullptr) *error = why;
    return nullptr;
  }
  return backend;
}

SdlBackend::Making SdlBackend::Next(std::string* error) {
  bool last = false;
  std::string why;
  if (!MakeStep(stepsMade_++, &last, &why)) {
    if (error != nullptr) *error = why;
    return Making::kFailed;
  }
  return last ? Making::kDone : Making::kMore;
}

bool SdlBackend::Init(const SdlBackendOptions& options, std::string* error) {
  options_ = options;
  for (bool last = false; !last;) {
    if (!MakeStep(stepsMade_++, &last, error)) return false;
  }
  return true;
}

bool SdlBackend::MakeStep(int step, bool* last, std::string* error) {
  // Steps that wait for the GPU (the window's drawing buffer, the renderer) or read
  // files (saved data, fonts) stand apart, so none holds a page for long.
  const SdlBackendOptions& options = options_;
  switch (step) {
    case 0:
      return StartSdl(error) && OpenWindow(options, error);
    case 1:
      return OpenRenderer(options, error);
    case 2:
      OpenServices(options);
      return OpenSavedData(options, error);
    case 3:
      if (!MakeDrawing(options, error)) return false;
      language_ = options.language.empty() ? SystemLanguage() : options.language;
      return true;
    default:
      MakeServiceScreens(options);
      platformName_ = PlatformParts::Name();
      UpdateGeometry();
      *last = true;
      return true;
  }
}

void SdlBackend::OpenServices(const SdlBackendOptions& options) {
  const std::string fitted = fit_->Settle(window_, renderer_);
  platform_ = std::make_unique<SdlPlatform>(renderer_);
  if (!fitted.empty()) platform_->Log(fitted);
  audio_ = std::make_unique<SdlAudio>([this](const std::string& line) { platform_->Log(line); });
  if (options.sound) audio_->OpenLater();
  auto log = [this](const std::string& line) { platform_->Log(line); };
  share_ = PlatformParts::MakeShareSheet(
      log, [this](const std::string& saved) { overlay_->ShowSaved(saved); },
      [this](const std::string& name) { overlay_->ShowDownloaded(name); }, options.picturesDir);
}

bool SdlBackend::StartSdl(std::string* error) {
  // One kind of pointer event only: touches stay touches, the mouse stays the mouse.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait PortraitUpsideDown");
  if (SDL_InitSubSystem(kSubsystems) != 0) {
    *error = std::string("no display: ") + SDL_GetError();
    return false;
  }
  sdlStarted_ = true;
  // Sensors are optional: without one the acceleration reads (0, 0, 0).
  if (SDL_InitSubSystem(SDL_INIT_SENSOR) == 0) input_.OpenAccelerometer();
  IMG_Init(IMG_INIT_PNG);
  imgStarted_ = true;
  return true;
}

bool SdlBackend::OpenWindow(const SdlBackendOptions& options, std::string* error) {
  Uint32 windowFlags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) windowFlags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  windowFlags |= PlatformParts::WindowFlags();
  fit_ = std::make_unique<WindowFit>();
  fit_->LookAtDisplay();
  const WindowFit::Size size = fit_->Fit({options.windowWidth, options.windowHeight}, options.fullscreen);
  window_ = SDL_CreateWindow(options.title.c_str(), fit_->x(), fit_->y(), size.w, size.h, windowFlags);
  if (window_ == nullptr) {
    *error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  return true;
}

bool SdlBackend::OpenRenderer(const SdlBackendOptions& options, std::string* error) {
  // Vsync where the driver has it; the software renderer has none worth the name, so it
  // gets the frame limiter instead. Never both. Fixed-step runs go as fast as they can.
  const char* wanted = options.renderDriver.empty() ? SDL_GetHint(SDL_HINT_RENDER_DRIVER) : options.renderDriver.c_str();
  bool software = wanted != nullptr && SDL_strcasecmp(wanted, "software") == 0;
  Uint32 rendererFlags = options.fixedFrameTime || software ? 0u : static_cast<Uint32>(SDL_RENDERER_PRESENTVSYNC);
  const int driver = RenderDriverIndex(options.renderDriver);
  if (driver == -2) {
    *error = "no render driver called " + options.renderDriver;
    return false;
  }
  renderer_ = SDL_CreateRenderer(window_, driver, rendererFlags);
  if (renderer_ == nullptr && rendererFlags != 0) renderer_ = SDL_CreateRenderer(window_, driver, 0);
  if (renderer_ == nullptr) {
    *error = std::string("cannot draw into the window: ") + SDL_GetError();
    return false;
  }
  WarmShaders(renderer_);
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer_, &info);
  vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 && !IsSoftware(renderer_);
  clock_.SetFixedStep(options.fixedFrameTime);
  clock_.SetFrameLimit(vsync_ || options.fixedFrameTime ? 0 : kLimiterFps);
  return true;
}

bool SdlBackend::MakeDrawing(const SdlBackendOptions& options, std::string* error) {
  // Pictures made once are kept in the cache folder for the next start, where the
  // platform keeps one.
  std::string rasterDir = options.pictureCacheDir ? *options.pictureCacheDir
                                                  : PlatformParts::PictureCacheDir(platform_->TempCacheDir());
  rasters_ = std::make_unique<RasterCache>(rasterDir);
  pictures_ = std::make_unique<SvgTextureCache>(renderer_, rasters_.get());
  pictures_->SetWorkBudget(options.pictureWorkMs);
  pictures_->MakeOffFrame(options.pictureThreads);
  texts_ = std::make_unique<TextCache>(renderer_, options.font, options.boldFont);
  if (!texts_->ok()) {
    *error = texts_->error();
    return false;
  }
  sceneRenderer_ = std::make_unique<SceneRenderer>(renderer_, *pictures_, *texts_);
  if (options.paintPixels && IsSoftware(renderer_)) sceneRenderer_->PaintPixels(true);
  return true;
}

void SdlBackend::MakeServiceScreens(const SdlBackendOptions& options) {
  // The names are optional: without the file the screens show the ids.
  const std::string names = FirstInRoots(options.assetRoots, JoinPath("services", "achievements.json"));
  if (!names.empty() && !catalog_.Load(names)) platform_->Log(catalog_.error());
  overlay_ = std::make_unique<ServicesOverlay>(renderer_, *texts_, *gameServices_, catalog_);
  overlay_->SetLanguage(language_);
  if (saveNoticeDue_) overlay_->ShowSaveProblem();
  overlay_->SetKnownIds(options.achievementIds, options.leaderboardIds);
  if (options.scoreText) overlay_->SetScoreText(options.scoreText);
  if (!options.panelPicture.empty()) {
    const std::string panel = FirstInRoots(options.assetRoots, options.panelPicture);
    if (panel.empty()) platform_->Log(options.panelPicture + ": not found; the screens use a plain panel");
    else overlay_->SetPanelPicture(*pictures_, panel);
  }
  gameServices_->SetScreenOpener([this](LocalGameServices::Screen screen) {
    overlay_->Open(screen);
    // Fingers down now end here: the game gets their lift, then nothing until it closes.
    input_.LiftAll();
  });
}

bool SdlBackend::OpenSavedData(const SdlBackendOptions& options, std::string* error) {
  auto log = [this](const std::string& line) { platform_->Log(line); };
  if (!options.savedData) {
    preferences_ = PlatformParts::MakePreferences("", {});
    gameServices_ = std::make_unique<LocalGameServices>("", log);
    legacy_ = PlatformParts::MakeLegacyStore("", log, &legacyFile_);
    saves_ = std::make_unique<SaveMonitor>("", log, [] {});
    return true;
  }
  std::string dataDir = options.dataDir;
  if (dataDir.empty()) {
    if (char* pref = SDL_GetPrefPath("", "tolvarin")) {
      dataDir = pref;
      SDL_free(pref);
    } else {
      *error = std::string("no folder for saved data: ") + SDL_GetError();
      return false;
    }
  }
  saves_ = std::make_unique<SaveMonitor>(dataDir, log, [this] {
    if (overlay_) {
      overlay_->ShowSaveProblem();
    } else {
      saveNoticeDue_ = true;
    }
  });
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  if (!ec && !std::filesystem::is_directory(dataDir, ec)) ec = std::make_error_code(std::errc::not_a_directory);
  if (ec) {
    saves_->FolderFailed(ec.message());
  } else {
    // Before anything is read: a second copy must not set aside or rewrite the first's files.
    std::string why;
    if (DataFolderLock::Acquire(dataDir, &folderLock_, &why) == DataFolderLock::Result::Taken) {
      *error = "another copy of the game is already using the data folder " + dataDir +
               "; close it first, or give this one another folder with --data-dir";
      return false;
    }
  }
  auto report = [this](bool ok, const std::string& why) { saves_->Report(ok, why); };
  preferences_ = PlatformParts::MakePreferences(JoinPath(dataDir, "preferences.json"), report);
  if (!preferences_->openProblem().empty()) platform_->Log(preferences_->openProblem());
  gameServices_ = std::make_unique<LocalGameServices>(JoinPath(dataDir, LocalGameServices::kFileName), log,
                                                      LocalGameServices::SystemClock, report);
  legacy_ = PlatformParts::MakeLegacyStore(dataDir, log, &legacyFile_);
  return true;
}

void SdlBackend::FlushSaves() {
  if (preferences_) preferences_->Flush();
  if (gameServices_) gameServices_->Flush();
}

SdlBackend::~SdlBackend() {
  // Everything asked for is on the disk before the data folder's lock goes.
  FlushSaves();
  overlay_.reset();
  sceneRenderer_.reset();
  texts_.reset();
  pictures_.reset();
  audio_.reset();
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  if (imgStarted_) IMG_Quit();
  if (sdlStarted_) {
    if (SDL_WasInit(SDL_INIT_SENSOR) != 0) SDL_QuitSubSystem(SDL_INIT_SENSOR);
    SDL_QuitSubSystem(kSubsystems);
    if (SDL_WasInit(0) == 0) SDL_Quit();
  }
}

void SdlBackend::UpdateGeometry() {
  int ww = 0, wh = 0, ow = 0, oh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  if (SDL_GetRendererOutputSize(renderer_, &ow, &oh) != 0) {
    ow = ww;
    oh = wh;
  }
  const SDL_Rect viewport = ViewportFor(ow, oh);
  // Pictures are made at the size they are shown at: a new window size makes them anew.
  if (pictures_ && (viewport.w != pictures_->window().x || viewport.h != pictures_->window().y)) {
    pictures_->Clear();
    // Nothing larger than the renderer can hold, nor much larger than the window.
    SDL_RendererInfo info{};
    int largest = 0;
    if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.max_texture_width > 0 && info.max_texture_height > 0) {
      largest = std::min(info.max_texture_width, info.max_texture_height);
    }
    pictures_->SetWindow(viewport.w, viewport.h, largest);
    if (texts_) texts_->SetWindow(viewport.w, viewport.h);
  }
  viewport_ = viewport;
  outputW_ = ow;
  outputH_ = oh;
  SafeArea safe = options_.safeArea ? options_.safeArea(viewport.w, viewport.h) : SafeArea{};
  // What a page says about its edges is held to sense: never more than a quarter of the
  // screen each, so the top display and the buttons stay on it.
  const int most = viewport.h / 4;
  safeArea_ = {std::clamp(safe.top, 0, most), std::clamp(safe.bottom, 0, most)};
  input_.SetGeometry(ww, wh, ow, oh, viewport_);
}

void SdlBackend::SetInactive(bool) {
  if (!options_.pauseWhenInactive) return;
  bool inactive = inBackground_ || focusLost_ || minimized_;
  if (inactive && !clock_.paused()) {
    clock_.Pause();
    audio_->Pause();
    input_.LiftAll();
  } else if (!inactive && clock_.paused()) {
    clock_.Resume();
    audio_->Resume();
  }
}

void SdlBackend::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
      closeRequested_ = true;
      return;
    case SDL_APP_WILLENTERBACKGROUND:
      inBackground_ = true;
      SetInactive(true);
      return;
    case SDL_APP_DIDENTERFOREGROUND:
      inBackground_ = false;
      SetInactive(false);
      return;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST: focusLost_ = true; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: focusLost_ = false; break;
        case SDL_WINDOWEVENT_MINIMIZED: minimized_ = true; break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN: minimized_ = false; break;
        case SDL_WINDOWEVENT_CLOSE: closeRequested_ = true; break;
        default: break;
      }
      SetInactive(false);
      UpdateGeometry();
      return;
    default:
      if (overlay_->HandleEvent(e)) return;
      input_.HandleEvent(e);
      return;
  }
}

void SdlBackend::DescribeDevice(Input& input) {
  input.SetLanguage(language_);
  input.SetPlatform(platformName_);
}

float SdlBackend::BeginFrame(Input& input) {
  // The fingers waiting in the queue were placed by the renderer against the viewport
  // the last frame was drawn with.
  SDL_Rect drawn{};
  SDL_RenderGetViewport(renderer_, &drawn);
  input_.SetFingerFrame(drawn);
  SDL_Event e;
  while (SDL_PollEvent(&e) != 0) HandleEvent(e);
  // In the background nothing runs; the clock leaves the pause out of the next frame.
  while (clock_.paused() && !closeRequested_) {
    if (SDL_WaitEventTimeout(&e, 250) != 0) HandleEvent(e);
  }
  UpdateGeometry();
  platform_->PollLinks();
  input_.Fill(input);
  DescribeDevice(input);
  // The sound device opens once the first frame is out.
  if (framesBegun_++ == 1 && options_.soundAfterFirstFrame) audio_->OpenIfWanted();
  float dt = clock_.Tick();
  CheckVsync(dt);
  overlay_->Advance(dt);
  return dt;
}

void SdlBackend::CheckVsync(float dt) {
  // Some drivers say they wait for vsync and do not (virtual displays, some GL stacks).
  // The first frames tell: far faster than any screen refreshes means no vsync, so it
  // is turned off and the frame limiter takes over.
  if (!vsync_ || vsyncFramesChecked_ >= kVsyncCheckFrames) return;
  ++vsyncFramesChecked_;
  if (vsyncFramesChecked_ <= 2) return;  // the first frames include start-up work
  vsyncCheckedTime_ += dt;
  if (vsyncFramesChecked_ < kVsyncCheckFrames) return;
  float average = vsyncCheckedTime_ / static_cast<float>(kVsyncCheckFrames - 2);
  if (average < 1.0f / 250.0f) {
    SDL_RenderSetVSync(renderer_, 0);
    vsync_ = false;
    clock_.SetFrameLimit(kLimiterFps);
    platform_->Log("vsync has no effect on this display; frames are limited to 60 per second");
  }
}

void SdlBackend::Draw(const Scene& scene, const View& view) {
  // The camera's background (or an opaque picture filling the view) covers the window.
  SDL_RenderSetViewport(renderer_, &viewport_);
  Camera camera;
  if (GameObject* cam = scene.mainCamera(); cam != nullptr && cam->camera) camera = *cam->camera;
  sceneRenderer_->Draw(scene, view, camera);
  if (error_.empty() && !sceneRenderer_->error().empty()) error_ = sceneRenderer_->error();
  platform_->SetFrameDrawn(true);
}

bool SdlBackend::PrepareToDraw(const Scene& scene) {
  // A label can take a millisecond to set: two a frame keep each frame light.
  constexpr int kLabelsPerFrame = 2;
  if (!error_.empty()) return true;
  if (!LabelsAhead::Make(*texts_, scene, scene.view(), kLabelsPerFrame)) return false;
  sceneRenderer_->PrepareScene(scene, scene.view());
  return true;
}

void SdlBackend::Present() {
  // After the end-of-frame routines, so the game's own screen captures never show it.
  overlay_->Draw(viewport_);
  if (keepFrame_) presentedFrame_ = platform_->ReadBackBuffer();
  SDL_RenderPresent(renderer_);
  pictures_->EndFrame();
  texts_->EndFrame();
  pictures_->Work();
}

}  // namespace engine
