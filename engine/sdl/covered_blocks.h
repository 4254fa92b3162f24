#pragma once

#include <vector>

#include <SDL.h>

#include "engine/sdl/pixel_runs.h"

namespace engine {

// Where a picture holds colour, as a few rectangles of its pixels: bands of rows, each
// cut to the columns where it, or a row just above or below it, holds colour, a pixel
// wider each way (what smooth sampling reaches). A GPU's cost is the pixels it blends,
// so a sparse picture (a star field, a ring) is drawn as these instead of its whole box.
class CoveredBlocks {
 public:
  static constexpr int kBandRows = 16;
  // Columns closer than this stay in one block: a quad costs more than a few clear pixels.
  static constexpr int kJoinGap = 6;

  // Taller bands and wider gaps give fewer, larger blocks.
  static std::vector<SDL_Rect> Of(const PixelRuns& runs, int width, int bandRows = kBandRows,
                                  int joinGap = kJoinGap);
  // The blocks' share of the picture's area.
  static double Share(const std::vector<SDL_Rect>& blocks, int width, int height);
};

}  // namespace engine
