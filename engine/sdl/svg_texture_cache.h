#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>

#include <SDL.h>

namespace engine {

// Pictures rasterised from their SVG files at the size they are shown at. Sizes are
// rounded up to steps of about 9% (eight per doubling), so a sprite whose scale animates
// reuses a handful of textures instead of rasterising every frame, and a texture is only
// ever drawn a little smaller than it was made, never blurred up.
class SvgTextureCache {
 public:
  struct Entry {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    uint64_t lastUsed = 0;
  };

  explicit SvgTextureCache(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~SvgTextureCache();
  SvgTextureCache(const SvgTextureCache&) = delete;
  SvgTextureCache& operator=(const SvgTextureCache&) = delete;

  static constexpr int kMaxSide = 4096;
  // The size a picture shown `pixels` wide is made at.
  static int Bucket(float pixels);

  // The picture at a bucket at least as large as w x h pixels; nullptr when the file
  // does not load (see error()).
  const Entry* Get(const std::string& file, float w, float h);
  // Marks a frame; textures unused for a while are let go.
  void EndFrame();

  const std::string& error() const { return error_; }
  int rasterisations() const { return rasterisations_; }
  size_t size() const { return entries_.size(); }

 private:
  SDL_Renderer* renderer_;
  std::map<std::tuple<std::string, int, int>, Entry> entries_;
  std::map<std::string, std::string> failed_;
  std::string error_;
  int rasterisations_ = 0;
  uint64_t frame_ = 0;
};

}  // namespace engine
