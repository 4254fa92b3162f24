#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include <SDL.h>

#include "engine/sdl/picture_tile.h"

namespace engine {

// A picture's pixels sent to its textures over several frames, so that no one frame pays
// for all of them: a GPU renderer copies every byte it is given before the frame goes on,
// and clears every new texture's memory. A large picture goes into tiles (PictureTile),
// each made when its turn comes and filled a band of rows at a time.
class TextureUpload {
 public:
  // Takes `pixels` (freed once sent), to go into tiles of at most about `tileBytes`
  // (PictureTile::Cut); nullptr when there are none.
  static std::unique_ptr<TextureUpload> Start(SDL_Renderer* renderer, SDL_Surface* pixels, size_t tileBytes = SIZE_MAX);
  ~TextureUpload();
  TextureUpload(const TextureUpload&) = delete;
  TextureUpload& operator=(const TextureUpload&) = delete;

  // Makes textures and sends rows until about `bytes` have gone (making a texture counts
  // its size; at least one row goes); true once all have.
  bool Step(size_t bytes);
  bool Finish() { return Step(SIZE_MAX); }
  bool done() const { return pixels_ == nullptr && !failed_; }
  // Bytes its textures hold once made, rims included.
  size_t bytes() const { return PictureTile::Bytes(tiles_); }
  bool failed() const { return failed_; }
  // The tiles once every row is in (alpha blended), handed over; empty before.
  std::vector<PictureTile> TakeTiles();
  // The texture of a picture held in one tile, handed over; nullptr before, or when tiled.
  SDL_Texture* TakeTexture();

 private:
  TextureUpload() = default;
  // Sends the current tile's next rows, about `bytes` of them (at least one).
  bool SendRows(size_t bytes, size_t* sent);

  SDL_Renderer* renderer_ = nullptr;
  SDL_Surface* pixels_ = nullptr;
  std::vector<PictureTile> tiles_;
  size_t tile_ = 0;  // the tile being filled
  int row_ = 0;      // its next row
  bool failed_ = false;
};

}  // namespace engine
