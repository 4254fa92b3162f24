/*
 * Computes a soft white disc once as a surface, then uploads that to a texture for the first
 * renderer passed. Later calls return the kept ones; a failed creation is tried again at the next
 * call.
 */
#include "engine/sdl/fading_disc.h"

#include <cmath>

#include "engine/math.h"

namespace engine {

FadingDisc::~FadingDisc() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (pixels_ != nullptr) SDL_FreeSurface(pixels_);
}

const SDL_Surface* FadingDisc::Pixels() {
  if (pixels_ != nullptr) return pixels_;
  constexpr int kSide = 64;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_ARGB8888);
  if (s == nullptr) return nullptr;
  for (int y = 0; y < kSide; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < kSide; ++x) {
      // Measured at pixel centres, so both sides match: x 0 gives -0.984, x 63 gives 0.984.
      float dx = (static_cast<float>(x) + 0.5f) / (kSide * 0.5f) - 1.0f;
      float dy = (static_cast<float>(y) + 0.5f) / (kSide * 0.5f) - 1.0f;
      float a = Clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
      // Smoothstep levels the fade at centre and rim: 0.25 becomes 0.156, stored as alpha 40.
      a = a * a * (3.0f - 2.0f * a);
      row[x] = (static_cast<Uint32>(std::lround(a * 255.0f)) << 24) | 0x00ffffffu;
    }
  }
  pixels_ = s;
  return pixels_;
}

SDL_Texture* FadingDisc::Texture(SDL_Renderer* renderer) {
  if (texture_ != nullptr) return texture_;
  if (const SDL_Surface* s = Pixels()) texture_ = SDL_CreateTextureFromSurface(renderer, const_cast<SDL_Surface*>(s));
  return texture_;
}

}  // namespace engine
