/*
 * Cuts a picture too large for one texture into full-width bands and draws them back as one
 * picture. Cut only plans the bands and leaves their textures null; CopyAll skips a band until it
 * has one. Each band has an `area` it draws and a `held` part with neighbouring rows, so smooth
 * scaling at a seam reads real pixels.
 */
#include "engine/sdl/picture_tile.h"

#include <algorithm>

namespace engine {

namespace {

// `n` runs over `length` pixels, as even as they come: run i starts at Start(i).
int Start(int i, int n, int length) { return static_cast<int>(static_cast<long long>(length) * i / n); }

}  // namespace

std::vector<PictureTile> PictureTile::Cut(int w, int h, size_t most) {
  std::vector<PictureTile> tiles;
  if (w <= 0 || h <= 0) return tiles;
  const size_t row = static_cast<size_t>(w) * 4u;
  if (row * static_cast<size_t>(h) <= most) {
    tiles.push_back({nullptr, {0, 0, w, h}, {0, 0, w, h}});
    return tiles;
  }
  // Room for a row of rim above and below; a band is at least eight rows.
  const int rows = std::max(8, static_cast<int>(std::min<size_t>(most / row, static_cast<size_t>(h))) - 2);
  // Rounded up. For 1000 x 1000 pixels and a limit of 1000000 bytes, 250 rows fit, 248 without
  // rim, which makes 5 bands of 200 rows.
  const int n = (h + rows - 1) / rows;
  for (int j = 0; j < n; ++j) {
    // One band's end is computed exactly as the next one's start, so no row is lost or drawn
    // twice.
    const int y0 = Start(j, n, h), y1 = Start(j + 1, n, h);
    const int hy0 = std::max(0, y0 - 1), hy1 = std::min(h, y1 + 1);
    tiles.push_back({nullptr, {0, y0, w, y1 - y0}, {0, hy0, w, hy1 - hy0}});
  }
  return tiles;
}

size_t PictureTile::Bytes(const std::vector<PictureTile>& tiles) {
  size_t n = 0;
  for (const PictureTile& t : tiles) n += t.bytes();
  return n;
}

void PictureTile::CopyAll(SDL_Renderer* renderer, const std::vector<PictureTile>& tiles, int w, int h,
                          const SDL_FRect& to) {
  if (w <= 0 || h <= 0) return;
  const float sx = to.w / static_cast<float>(w), sy = to.h / static_cast<float>(h);
  for (const PictureTile& t : tiles) {
    if (t.texture == nullptr) continue;
    // The source is relative to the held rows: a band with area at row 200 and held from 199 reads
    // from its row 1.
    const SDL_Rect from{t.area.x - t.held.x, t.area.y - t.held.y, t.area.w, t.area.h};
    const SDL_FRect at{to.x + static_cast<float>(t.area.x) * sx, to.y + static_cast<float>(t.area.y) * sy,
                       static_cast<float>(t.area.w) * sx, static_cast<float>(t.area.h) * sy};
    // Colour and alpha modulation stay with a texture, so whatever an earlier draw set is reset
    // here.
    SDL_SetTextureColorMod(t.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(t.texture, 255);
    SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    SDL_RenderCopyF(renderer, t.texture, &from, &at);
  }
}

}  // namespace engine
