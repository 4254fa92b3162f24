#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/backend.h"
#include "engine/data_folder_lock.h"
#include "engine/file_preferences.h"
#include "engine/save_monitor.h"
#include "engine/sdl/frame_clock.h"
#include "engine/sdl/raster_cache.h"
#include "engine/sdl/scene_renderer.h"
#include "engine/sdl/sdl_audio.h"
#include "engine/sdl/sdl_input.h"
#include "engine/sdl/sdl_platform.h"
#include "engine/sdl/svg_texture_cache.h"
#include "engine/sdl/text_cache.h"
#include "engine/sdl/window_fit.h"
#include "engine/sdl/platform_parts.h"
#include "engine/services/local_game_services.h"
#include "engine/services/services_catalog.h"
#include "engine/sdl/services_overlay.h"

namespace engine {

struct SdlBackendOptions {
  std::string title = "Tolvarin";
  int windowWidth = 540;  // logical size in points; high-DPI screens get more pixels
  int windowHeight = 960;
  bool fullscreen = false;
  std::string font;      // regular face (Hangul needed)
  std::string boldFont;  // "" emboldens the regular face
  std::string dataDir;   // preferences, legacy store and game-services folder; "" is SDL's per-user folder
  // Off (a replay, which brings its own saved data): the data folder is neither locked,
  // read nor written, and the stores live in memory.
  bool savedData = true;
  // Searched for services/achievements.json, the names on the game-services screens.
  std::vector<std::string> assetRoots;
  // The game's achievement and leaderboard ids, listed on those screens in this order.
  std::vector<std::string> achievementIds;
  std::vector<std::string> leaderboardIds;
  std::string picturesDir;  // where shared pictures are kept; "" is the user's Pictures folder
  // How the leaderboard screen writes a score; unset: seconds with at most three decimals.
  std::function<std::string(int64_t)> scoreText;
  // A picture (under the asset roots) for the screens' panels, so they look like the
  // game's own; "" or not found: a plain rounded panel.
  std::string panelPicture;
  std::string language;  // "" is the system's
  std::optional<float> fixedFrameTime;  // every frame this long (reproducible runs)
  bool pauseWhenInactive = true;
  bool sound = true;
  // The sound device opens once the first frame is out; off: when the first sound plays
  // (a browser page, where opening it is a long task and nothing sounds before a touch).
  bool soundAfterFirstFrame = true;
  // Milliseconds a frame may spend making large pictures ahead of their first showing
  // (SvgTextureCache::Prepare); 0 makes each when it is first drawn.
  double pictureWorkMs = 0.0;
  // Threads that make pictures off the frame (SvgTextureCache::MakeOffFrame); 0 makes
  // them on the frame. A browser build without threads makes them on the frame.
  int pictureThreads = 2;
  // Where rasterised pictures are kept between runs: unset is "pictures" in the cache
  // folder, "" keeps none.
  std::optional<std::string> pictureCacheDir;
  // With the software renderer, frames are painted by the game's own canvas rather than
  // through the renderer (much faster; the same picture). Off: the renderer draws the
  // textured triangles every other renderer draws.
  bool paintPixels = true;
  // The edges of the screen the platform keeps for itself, asked for each frame with the
  // picture's size in pixels (a browser page's safe area); unset: none.
  std::function<SafeArea(int width, int height)> safeArea;
  // The SDL render driver by name ("opengles2", "software", ...); "" takes
  // SDL_RENDER_DRIVER's or SDL's own pick. One that cannot start is an error.
  std::string renderDriver;
};

// The real backend: an SDL window and renderer, SDL_mixer, SDL_ttf, SDL_image, touches,
// mouse, keys and the accelerometer.
//
// The game picture is the whole window. A wider window than 9:16 shows scenery beside the
// portrait play field, a taller one above and below it (see View); screen() is the
// picture's size in real pixels.
//
// Game services are the local client; its screens and the share sheet's notices are an
// overlay drawn over the finished frame at Present, which takes the input while open.
class SdlBackend : public Backend {
 public:
  // nullptr (with `error`) when there is no display or a font does not open.
  static std::unique_ptr<SdlBackend> Create(const SdlBackendOptions& options, std::string* error);
  // The same made a step at a time, for a page that answers between the steps: Begin
  // makes the first, each Next one more. Until Next reports kDone the backend is only
  // half made; after kFailed (with `error`) it is of no use.
  enum class Making { kMore, kDone, kFailed };
  static std::unique_ptr<SdlBackend> Begin(const SdlBackendOptions& options, std::string* error);
  Making Next(std::string* error);
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  float BeginFrame(Input& input) override;
  void DescribeDevice(Input& input) override;
  ScreenSize screen() const override { return {viewport_.w, viewport_.h}; }
  SafeArea safeArea() const override { return safeArea_; }
  void Draw(const Scene& scene, const View& view) override;
  void Present() override;
  bool PrepareToDraw(const Scene& scene) override;
  bool closeRequested() const override { return closeRequested_ || platform_->quitRequested() || !error_.empty(); }

  Audio& audio() override { return *audio_; }
  Platform& platform() override { return *platform_; }
  Preferences& preferences() override { return *preferences_; }
  GameServices& gameServices() override { return *gameServices_; }
  LegacyStore& legacyStore() override { return *legacy_; }
  ShareSheet& shareSheet() override { return *share_; }

  // Keeps a copy of each frame as it is presented (for --screenshot).
  void KeepPresentedFrame(bool keep) { keepFrame_ = keep; }
  const std::optional<RgbImage>& presentedFrame() const { return presentedFrame_; }
  // What the last frame drew of the scene, in drawing order (when asked to keep it).
  void KeepDrawnItems(bool keep) { sceneRenderer_->KeepDrawnItems(keep); }
  const std::vector<SceneRenderer::DrawnItem>& drawnItems() const { return sceneRenderer_->drawnItems(); }
  // A problem that stops the game (a picture that does not load), or "".
  const std::string& error() const { return error_; }

  bool paused() const { return clock_.paused(); }
  bool vsync() const { return vsync_; }
  SDL_Window* window() const { return window_; }
  SDL_Renderer* renderer() const { return renderer_; }
  TextCache& texts() { return *texts_; }
  SvgTextureCache& pictures() { return *pictures_; }
  RasterCache& rasters() { return *rasters_; }
  SceneRenderer& sceneRenderer() { return *sceneRenderer_; }
  SdlInput& sdlInput() { return input_; }
  SdlAudio& sdlAudio() { return *audio_; }
  FrameClock& clock() { return clock_; }
  const std::string& preferencesFile() const { return preferences_->path(); }
  const SaveMonitor& saves() const { return *saves_; }
  // Writes every save asked for so far (preferences, game services) before it returns,
  // and tells their reports.
  void FlushSaves();
  const std::string& legacyStoreFile() const { return legacyFile_; }
  LocalGameServices& localServices() { return *gameServices_; }
  ServicesOverlay& overlay() { return *overlay_; }
  const ServicesCatalog& servicesCatalog() const { return catalog_; }

  // The picture's place in a drawable of w x h pixels.
  static SDL_Rect ViewportFor(int w, int h);
  // The index of the render driver called `name` for SDL_CreateRenderer: -1 for "" (SDL picks), -2 for none such.
  static int RenderDriverIndex(const std::string& name);

 private:
  SdlBackend() = default;
  bool Init(const SdlBackendOptions& options, std::string* error);
  // Step `step` of the making (Init runs them all), false with `error` when the game
  // cannot start; `*last` once it was the last.
  bool MakeStep(int step, bool* last, std::string* error);
  // The steps, in order; each false with `error` when the game cannot start.
  bool StartSdl(std::string* error);
  bool OpenWindow(const SdlBackendOptions& options, std::string* error);
  bool OpenRenderer(const SdlBackendOptions& options, std::string* error);
  void OpenServices(const SdlBackendOptions& options);
  bool MakeDrawing(const SdlBackendOptions& options, std::string* error);
  void MakeServiceScreens(const SdlBackendOptions& options);
  bool OpenSavedData(const SdlBackendOptions& options, std::string* error);
  void UpdateGeometry();
  void HandleEvent(const SDL_Event& e);
  void SetInactive(bool inactive);
  void CheckVsync(float dt);
  static constexpr int kVsyncCheckFrames = 32;

  SdlBackendOptions options_;
  int stepsMade_ = 0;
  std::unique_ptr<WindowFit> fit_;
  bool sdlStarted_ = false;
  bool imgStarted_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  bool vsync_ = false;
  int vsyncFramesChecked_ = 0;
  float vsyncCheckedTime_ = 0.0f;
  SDL_Rect viewport_{0, 0, 540, 960};
  SafeArea safeArea_;
  int framesBegun_ = 0;
  int outputW_ = 540;
  int outputH_ = 960;
  FrameClock clock_;
  SdlInput input_;
  std::unique_ptr<SdlPlatform> platform_;
  std::unique_ptr<SdlAudio> audio_;
  std::unique_ptr<DataFolderLock> folderLock_;
  std::unique_ptr<SaveMonitor> saves_;
  bool saveNoticeDue_ = false;
  std::unique_ptr<FilePreferences> preferences_;
  std::unique_ptr<LocalGameServices> gameServices_;
  std::unique_ptr<LegacyStore> legacy_;
  std::string legacyFile_;
  std::unique_ptr<ShareSheet> share_;
  ServicesCatalog catalog_;
  std::unique_ptr<ServicesOverlay> overlay_;
  std::unique_ptr<RasterCache> rasters_;
  std::unique_ptr<SvgTextureCache> pictures_;
  std::unique_ptr<TextCache> texts_;
  std::unique_ptr<SceneRenderer> sceneRenderer_;
  std::string language_;
  std::string platformName_;
  bool closeRequested_ = false;
  bool inBackground_ = false;
  bool focusLost_ = false;
  bool minimized_ = false;
  bool keepFrame_ = false;
  std::optional<RgbImage> presentedFrame_;
  std::string error_;
};

}  // namespace engine
