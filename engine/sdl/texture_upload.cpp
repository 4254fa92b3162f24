#include "engine/sdl/texture_upload.h"

#include <algorithm>

namespace engine {

std::unique_ptr<TextureUpload> TextureUpload::Start(SDL_Renderer* renderer, SDL_Surface* pixels) {
  if (pixels == nullptr) return nullptr;
  std::unique_ptr<TextureUpload> up(new TextureUpload());
  up->pixels_ = pixels;
  up->texture_ =
      SDL_CreateTexture(renderer, pixels->format->format, SDL_TEXTUREACCESS_STATIC, pixels->w, pixels->h);
  if (up->texture_ == nullptr) return nullptr;
  SDL_SetTextureBlendMode(up->texture_, SDL_BLENDMODE_BLEND);
  return up;
}

TextureUpload::~TextureUpload() {
  if (pixels_ != nullptr) SDL_FreeSurface(pixels_);
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
}

bool TextureUpload::Step(size_t bytes) {
  if (failed_ || pixels_ == nullptr) return !failed_;
  const size_t row = static_cast<size_t>(pixels_->pitch);
  const int left = pixels_->h - next_;
  const int rows = static_cast<int>(std::clamp<size_t>(bytes / std::max<size_t>(row, 1u), 1u, static_cast<size_t>(left)));
  const SDL_Rect band{0, next_, pixels_->w, rows};
  const auto* from = static_cast<const Uint8*>(pixels_->pixels) + static_cast<size_t>(next_) * row;
  if (SDL_UpdateTexture(texture_, &band, from, pixels_->pitch) != 0) {
    failed_ = true;
    return false;
  }
  next_ += rows;
  if (next_ < pixels_->h) return false;
  SDL_FreeSurface(pixels_);
  pixels_ = nullptr;
  return true;
}

SDL_Texture* TextureUpload::TakeTexture() {
  if (!done()) return nullptr;
  SDL_Texture* t = texture_;
  texture_ = nullptr;
  return t;
}

}  // namespace engine
