#include "engine/sdl/svg_texture_cache.h"

#include <algorithm>
#include <cmath>

#include <SDL_image.h>
#include "engine/sdl/texture_trim.h"

namespace engine {

namespace {
constexpr uint64_t kKeepFrames = 600;   // ten seconds unused at 60 fps
constexpr size_t kTrimAbove = 128;      // only trim once the cache has grown
}  // namespace

SvgTextureCache::~SvgTextureCache() {
  for (auto& [key, e] : entries_) SDL_DestroyTexture(e.texture);
}

int SvgTextureCache::Bucket(float pixels) {
  if (!(pixels > 1.0f)) return 1;
  if (pixels >= static_cast<float>(kMaxSide)) return kMaxSide;
  // Eight steps per doubling, rounded up.
  float step = std::ceil(std::log2(pixels) * 8.0f - 1e-4f);
  int side = static_cast<int>(std::ceil(std::exp2(step / 8.0f) - 1e-3f));
  return std::clamp(side, 1, kMaxSide);
}

const SvgTextureCache::Entry* SvgTextureCache::Get(const std::string& file, float w, float h) {
  auto bad = failed_.find(file);
  if (bad != failed_.end()) return nullptr;
  int bw = Bucket(w);
  int bh = Bucket(h);
  auto key = std::make_tuple(file, bw, bh);
  auto it = entries_.find(key);
  if (it != entries_.end()) {
    it->second.lastUsed = frame_;
    return &it->second;
  }
  SDL_Surface* surface = nullptr;
  SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
  bool svg = false;
  if (rw != nullptr) {
    // Only SVG goes to the rasteriser; it leaks on some files that are no SVG at all.
    svg = IMG_isSVG(rw) != 0;
    if (svg) surface = IMG_LoadSizedSVG_RW(rw, bw, bh);
    SDL_RWclose(rw);
  }
  if (surface == nullptr) {
    std::string why = rw == nullptr ? "cannot open the file" : !svg ? "not an SVG picture" : "not a readable SVG picture";
    error_ = file + ": " + why;
    failed_[file] = error_;
    return nullptr;
  }
  ++rasterisations_;
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
  Entry e;
  e.width = surface->w;
  e.height = surface->h;
  SDL_FreeSurface(surface);
  if (texture == nullptr) {
    error_ = file + ": cannot make a texture: " + SDL_GetError();
    failed_[file] = error_;
    return nullptr;
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  e.texture = texture;
  e.lastUsed = frame_;
  return &entries_.emplace(key, e).first->second;
}

void SvgTextureCache::EndFrame() {
  ++frame_;
  TrimUnusedTextures(entries_, frame_, kKeepFrames, kTrimAbove);
}

}  // namespace engine
