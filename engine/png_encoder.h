#pragma once

#include <cstdint>
#include <vector>

#include "engine/services.h"

namespace engine {

// Writes an RGB picture as a PNG with 8-bit red, green and blue and no alpha channel,
// the same bytes on every platform. The image libraries differ here (one of them always
// adds alpha), so the game keeps its own: rows filtered as PNG allows, then deflate with
// the fixed codes over a 32 KiB window, which packs the game's flat night sky well.
class PngEncoder {
 public:
  // Empty when the image is empty or its pixels do not match its size.
  static std::vector<uint8_t> Encode(const RgbImage& image);
};

}  // namespace engine
