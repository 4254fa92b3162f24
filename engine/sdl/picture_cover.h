#pragma once

#include <array>
#include <vector>

#include <SDL.h>

#include "engine/sdl/pixel_runs.h"

namespace engine {

// How a picture with clear parts is cheapest to draw on a GPU at the size it is drawn:
// whole, or as its covered blocks (CoveredBlocks) cut finer or coarser. Each quad costs
// its setup and binning, each pixel its blending, so a ring drawn small is one quad and
// drawn large is a few dozen blocks; a star field is blocks at any size.
class PictureCover {
 public:
  // What setting up one more quad costs, in pixels blended. Measured on Mesa's software
  // GL (about a microsecond a quad, two nanoseconds a pixel over its threads), and a
  // tiling GPU bins each triangle into each tile it touches too.
  static constexpr double kQuadPixels = 500.0;

  PictureCover(const PixelRuns& runs, int width, int height);

  // The blocks to draw the picture as when its box on the screen is `areaScale` times its
  // own area; nullptr: draw it whole.
  const std::vector<SDL_Rect>* Cheapest(double areaScale) const;

 private:
  struct Cut {
    std::vector<SDL_Rect> blocks;
    double area = 0.0;  // the picture's pixels the blocks cover
  };
  std::array<Cut, 3> cuts_;
  double area_;  // the whole picture's pixels
};

}  // namespace engine
