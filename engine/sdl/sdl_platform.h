#pragma once

#include <optional>
#include <string>

#include <SDL.h>

#include "engine/sdl/platform_parts.h"
#include "engine/services.h"

namespace engine {

// Links, quitting, the cache folder, files, screen capture and PNG through SDL.
class SdlPlatform : public Platform {
 public:
  explicit SdlPlatform(SDL_Renderer* renderer)
      : renderer_(renderer), links_(PlatformParts::MakeLinkOpener([this](const std::string& line) { Log(line); })) {}

  // Store links open the store's web page, since only phones have its app.
  void OpenLink(const std::string& url) override;
  // Hears back from links opened earlier; once a frame.
  void PollLinks() { links_->Poll(); }
  void Quit() override { quitRequested_ = true; }
  // $XDG_CACHE_HOME/tolvarin or ~/.cache/tolvarin, else a private mkdtemp folder
  // (CacheFolder); made on first use.
  std::string TempCacheDir() override;
  bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) override;
  // The whole back buffer, read between drawing and presenting (as the engine's
  // end-of-frame routines run); nothing before the first frame is drawn.
  std::optional<RgbImage> CaptureScreen() override;
  std::optional<std::vector<uint8_t>> EncodePng(const RgbImage& image) override;
  void Log(const std::string& line) override;

  bool quitRequested() const { return quitRequested_; }
  void SetFrameDrawn(bool drawn) { frameDrawn_ = drawn; }
  void SetCacheDir(std::string dir) { cacheDir_ = std::move(dir); }
  // Reads the current viewport of the back buffer as RGB, or the whole back buffer.
  std::optional<RgbImage> ReadBackBuffer(bool wholeScreen = false);

 private:
  SDL_Renderer* renderer_;
  bool quitRequested_ = false;
  bool frameDrawn_ = false;
  std::string cacheDir_;
  std::unique_ptr<PlatformParts::LinkOpener> links_;
};

}  // namespace engine
