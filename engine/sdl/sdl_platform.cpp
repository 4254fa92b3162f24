#include "engine/sdl/sdl_platform.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/atomic_file.h"
#include "engine/cache_folder.h"
#include "engine/png_encoder.h"
#include "engine/store_link.h"

namespace engine {

void SdlPlatform::OpenLink(const std::string& url) {
#ifdef __ANDROID__
  // The store's app takes its own links there.
  if (SDL_OpenURL(url.c_str()) != 0) Log("cannot open " + url + ": " + SDL_GetError());
#else
  links_->Open(StoreWebPage(url));
#endif
}

std::string SdlPlatform::TempCacheDir() {
  if (cacheDir_.empty()) {
    std::string why;
    cacheDir_ = CacheFolder::Locate("tolvarin", &why);
    if (cacheDir_.empty()) Log(why);
    return cacheDir_;
  }
  std::error_code ec;
  std::filesystem::create_directories(cacheDir_, ec);
  if (ec) Log("cannot make the cache folder " + cacheDir_ + ": " + ec.message());
  return cacheDir_;
}

bool SdlPlatform::WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  // A fresh file of our own, renamed into place: a link planted under the name is
  // replaced, never written through.
  std::string why;
  if (WriteFileAtomically(path, std::string(bytes.begin(), bytes.end()), &why)) return true;
  Log("cannot write " + path + ": " + why);
  return false;
}

std::optional<RgbImage> SdlPlatform::ReadBackBuffer(bool wholeScreen) {
  SDL_Rect viewport;
  SDL_RenderGetViewport(renderer_, &viewport);
  SDL_Rect area = viewport;
  if (wholeScreen) {
    area.x = area.y = 0;
    if (SDL_GetRendererOutputSize(renderer_, &area.w, &area.h) != 0) return std::nullopt;
    // Pixels are read relative to the viewport, so it opens to the whole drawable.
    SDL_RenderSetViewport(renderer_, nullptr);
  }
  std::optional<RgbImage> image;
  if (area.w > 0 && area.h > 0) {
    image.emplace();
    image->width = area.w;
    image->height = area.h;
    image->pixels.resize(static_cast<size_t>(area.w) * static_cast<size_t>(area.h) * 3);
    // NULL reads the whole viewport.
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, image->pixels.data(), area.w * 3) != 0) {
      Log(std::string("cannot read the screen: ") + SDL_GetError());
      image.reset();
    }
  }
  if (wholeScreen) SDL_RenderSetViewport(renderer_, &viewport);
  return image;
}

std::optional<RgbImage> SdlPlatform::CaptureScreen() {
  if (!frameDrawn_) return std::nullopt;
  // The share picture is the whole screen as the player sees it, bars included.
  return ReadBackBuffer(true);
}

std::optional<std::vector<uint8_t>> SdlPlatform::EncodePng(const RgbImage& image) {
  std::vector<uint8_t> bytes = PngEncoder::Encode(image);
  if (bytes.empty()) return std::nullopt;
  return bytes;
}

void SdlPlatform::Log(const std::string& line) { SDL_Log("%s", line.c_str()); }

}  // namespace engine
