#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>

namespace engine {

// Lets go of the textures of a cache (a map of entries with `texture` and `lastUsed`)
// unused for more than `keepFrames`, once the cache holds more than `trimAbove`.
template <class Map>
void TrimUnusedTextures(Map& entries, uint64_t frame, uint64_t keepFrames, size_t trimAbove) {
  if (entries.size() <= trimAbove) return;
  for (auto it = entries.begin(); it != entries.end();) {
    if (frame - it->second.lastUsed > keepFrames) {
      SDL_DestroyTexture(it->second.texture);
      it = entries.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine
