#pragma once

#include <cstdint>
#include <string>

#include <SDL.h>

namespace engine {

// Rasterised pictures kept on disk between runs, so a second start reads pixels instead
// of rasterising SVG. An entry is named after a hash of the SVG's content and the pixel
// size, written atomically, and checked when read (header, size, checksum): a damaged
// or foreign entry is ignored, and rasterising anew writes it again.
class RasterCache {
 public:
  // `dir` is made when the first entry is written; "" keeps nothing on disk.
  explicit RasterCache(std::string dir) : dir_(std::move(dir)) {}

  // The ARGB8888 surface kept for this SVG content asked at w x h, or nullptr.
  SDL_Surface* Load(const std::string& svg, int w, int h);
  // Keeps an ARGB8888 surface made when asked for w x h (the rasteriser keeps the
  // picture's proportions, so it may be smaller); a failure to write only costs the
  // next start some time.
  void Store(const std::string& svg, int w, int h, const SDL_Surface* surface);

  std::string PathFor(const std::string& svg, int w, int h) const;
  int loaded() const { return loaded_; }
  int rejected() const { return rejected_; }

 private:
  std::string dir_;
  int loaded_ = 0;
  int rejected_ = 0;
};

}  // namespace engine
