/*
 * Moves one surface into one or more textures, spending a byte budget per call. Start takes the
 * surface and cuts the tile list; repeated Step calls then create the current tile's texture and
 * have SendRows copy bands into it, while tile_ and row_ keep the place between calls. After the
 * last row the surface is freed, and that null pointer is what done() goes by. The textures belong
 * to this object until a Take method hands them over.
 */
#include "engine/sdl/texture_upload.h"

#include <algorithm>

namespace engine {

std::unique_ptr<TextureUpload> TextureUpload::Start(SDL_Renderer* renderer, SDL_Surface* pixels, size_t tileBytes) {
  if (pixels == nullptr) return nullptr;
  std::unique_ptr<TextureUpload> up(new TextureUpload());
  up->renderer_ = renderer;
  up->pixels_ = pixels;
  up->tiles_ = PictureTile::Cut(pixels->w, pixels->h, tileBytes);
  // The surface is already owned here, so giving up frees it through the destructor.
  if (up->tiles_.empty()) return nullptr;
  return up;
}

TextureUpload::~TextureUpload() {
  if (pixels_ != nullptr) SDL_FreeSurface(pixels_);
  for (PictureTile& t : tiles_) {
    if (t.texture != nullptr) SDL_DestroyTexture(t.texture);
  }
}

bool TextureUpload::Step(size_t bytes) {
  // A call after the end returns true at once; after a failure the answer stays false.
  if (failed_ || pixels_ == nullptr) return !failed_;
  size_t sent = 0;
  while (tile_ < tiles_.size()) {
    PictureTile& t = tiles_[tile_];
    if (t.texture == nullptr) {
      // A new texture waits for the next step once this one has sent its share.
      if (sent > 0 && sent >= bytes) return false;
      t.texture = SDL_CreateTexture(renderer_, pixels_->format->format, SDL_TEXTUREACCESS_STATIC, t.held.w, t.held.h);
      if (t.texture == nullptr) {
        failed_ = true;
        return false;
      }
      SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
      sent += static_cast<size_t>(t.held.w) * static_cast<size_t>(t.held.h) * 4u;
    }
    // If making the texture used up the budget, 0 is passed on and one row still goes.
    if (!SendRows(bytes > sent ? bytes - sent : 0u, &sent)) return false;
    if (row_ < t.held.h) return false;
    ++tile_;
    row_ = 0;
    if (sent >= bytes) break;
  }
  if (tile_ < tiles_.size()) return false;
  SDL_FreeSurface(pixels_);
  pixels_ = nullptr;
  return true;
}

bool TextureUpload::SendRows(size_t bytes, size_t* sent) {
  const PictureTile& t = tiles_[tile_];
  const size_t row = static_cast<size_t>(t.held.w) * 4u;
  const auto left = static_cast<size_t>(t.held.h - row_);
  // In a tile 256 wide a row is 1024 bytes: a budget of 10000 sends 9 rows, a budget of 0 sends 1.
  const int rows = static_cast<int>(std::clamp<size_t>(bytes / std::max<size_t>(row, 1u), 1u, left));
  const SDL_Rect band{0, row_, t.held.w, rows};
  // The tile's own corner is added because the surface holds the whole picture; rows are pitch
  // bytes apart, which may exceed the width's bytes.
  const auto* from = static_cast<const Uint8*>(pixels_->pixels) +
                     static_cast<size_t>(t.held.y + row_) * static_cast<size_t>(pixels_->pitch) +
                     static_cast<size_t>(t.held.x) * 4u;
  if (SDL_UpdateTexture(t.texture, &band, from, pixels_->pitch) != 0) {
    failed_ = true;
    return false;
  }
  row_ += rows;
  *sent += static_cast<size_t>(rows) * row;
  return true;
}

std::vector<PictureTile> TextureUpload::TakeTiles() {
  if (!done()) return {};
  return std::move(tiles_);
}

SDL_Texture* TextureUpload::TakeTexture() {
  if (!done() || tiles_.size() != 1) return nullptr;
  SDL_Texture* t = tiles_[0].texture;
  // Emptying the list keeps the destructor from destroying the texture the caller now owns.
  tiles_.clear();
  return t;
}

}  // namespace engine
