#include "engine/sdl/sdl_platform.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <SDL_image.h>

#include "engine/atomic_file.h"
#include "engine/cache_folder.h"

namespace engine {

namespace {

// An SDL_RWops that appends everything written to a vector, for PNG in memory.
struct VectorSink {
  static size_t Write(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    auto* out = static_cast<std::vector<uint8_t>*>(rw->hidden.unknown.data1);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size * count);
    return count;
  }
  static Sint64 Size(SDL_RWops* rw) {
    return static_cast<Sint64>(static_cast<std::vector<uint8_t>*>(rw->hidden.unknown.data1)->size());
  }
  static Sint64 Seek(SDL_RWops* rw, Sint64 offset, int whence) {
    // Writers only ask where they are; the sink is always at its end.
    if (offset == 0 && (whence == RW_SEEK_CUR || whence == RW_SEEK_END)) return Size(rw);
    return -1;
  }
  static size_t Read(SDL_RWops*, void*, size_t, size_t) { return 0; }
  static int Close(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
  }
};

}  // namespace

void SdlPlatform::OpenLink(const std::string& url) {
  // SDL_OpenURL says yes even where no browser is set up; the log keeps the link.
  if (SDL_OpenURL(url.c_str()) != 0) {
    Log("cannot open " + url + ": " + SDL_GetError());
  } else {
    Log("opened " + url);
  }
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

std::optional<RgbImage> SdlPlatform::ReadBackBuffer() {
  SDL_Rect viewport;
  SDL_RenderGetViewport(renderer_, &viewport);
  if (viewport.w <= 0 || viewport.h <= 0) return std::nullopt;
  RgbImage image;
  image.width = viewport.w;
  image.height = viewport.h;
  image.pixels.resize(static_cast<size_t>(viewport.w) * static_cast<size_t>(viewport.h) * 3);
  // NULL reads the whole viewport.
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, image.pixels.data(), viewport.w * 3) != 0) {
    Log(std::string("cannot read the screen: ") + SDL_GetError());
    return std::nullopt;
  }
  return image;
}

std::optional<RgbImage> SdlPlatform::CaptureScreen() {
  if (!frameDrawn_) return std::nullopt;
  return ReadBackBuffer();
}

std::optional<std::vector<uint8_t>> SdlPlatform::EncodePng(const RgbImage& image) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 3) {
    return std::nullopt;
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.pixels.data()), image.width,
                                                            image.height, 24, image.width * 3, SDL_PIXELFORMAT_RGB24);
  if (surface == nullptr) return std::nullopt;
  std::vector<uint8_t> bytes;
  SDL_RWops* rw = SDL_AllocRW();
  if (rw == nullptr) {
    SDL_FreeSurface(surface);
    return std::nullopt;
  }
  rw->size = VectorSink::Size;
  rw->seek = VectorSink::Seek;
  rw->read = VectorSink::Read;
  rw->write = VectorSink::Write;
  rw->close = VectorSink::Close;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = &bytes;
  int rc = IMG_SavePNG_RW(surface, rw, 1);
  SDL_FreeSurface(surface);
  if (rc != 0 || bytes.empty()) {
    Log(std::string("cannot encode PNG: ") + IMG_GetError());
    return std::nullopt;
  }
  return bytes;
}

void SdlPlatform::Log(const std::string& line) { SDL_Log("%s", line.c_str()); }

}  // namespace engine
