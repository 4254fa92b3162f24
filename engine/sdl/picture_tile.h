#pragma once

#include <cstddef>
#include <vector>

#include <SDL.h>

namespace engine {

// A band of a large picture's texture. A GPU renderer pays for a new texture by its size
// (the driver clears its memory page by page), so a large picture is held in bands of
// rows, made one at a time over several frames. Full-width bands cost a software GL
// little more to draw than the whole; columns would cost a draw each. Each band holds a
// row of its neighbours besides its own, so a scaled, smoothly sampled picture shows no
// seam between them.
struct PictureTile {
  SDL_Texture* texture = nullptr;
  SDL_Rect area{0, 0, 0, 0};  // the picture's pixels this tile draws
  SDL_Rect held{0, 0, 0, 0};  // the picture's pixels its texture holds: `area` and its rim

  // The tiles of a w x h picture, without textures, each holding at most about `most`
  // bytes (four a pixel; at least a few rows): a single one when the whole fits.
  static std::vector<PictureTile> Cut(int w, int h, size_t most);
  // Bytes this tile's texture holds (four a pixel), and all the tiles'.
  size_t bytes() const { return static_cast<size_t>(held.w) * static_cast<size_t>(held.h) * 4u; }
  static size_t Bytes(const std::vector<PictureTile>& tiles);
  // Draws a picture's tiles scaled into `to`, as one copy of the whole would be.
  static void CopyAll(SDL_Renderer* renderer, const std::vector<PictureTile>& tiles, int w, int h, const SDL_FRect& to);
};

}  // namespace engine
