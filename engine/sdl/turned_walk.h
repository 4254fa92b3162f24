#pragma once

#include <cstdint>

#include <SDL.h>

#include "engine/sdl/software_canvas.h"

namespace engine {

// The walk back through a turn: for each row of a turned copy's box, the run of pixels
// that lands inside the picture and the picture point (16.16 fixed point) under each,
// one step along the row at a time. A flipped picture is read from the mirrored point:
// the same walk backwards.
class TurnedWalk {
 public:
  struct Row {
    int x0 = 0;  // the run's columns [x0, x1) of the box
    int x1 = 0;
    int32_t u = 0;  // the picture point under column x0
    int32_t v = 0;
    int32_t stepU = 0;  // and the step to the next column
    int32_t stepV = 0;
  };

  TurnedWalk(const SDL_Surface& source, const SoftwareCanvas::Turn& turn, const SDL_Rect& box, int flip);
  // Row `y` of the box, kept to its columns [lo, hi); false when none of it lands inside.
  // The walk starts at column `from` (at most `lo`) and steps on to `lo`: the points
  // under the kept columns are those a walk from `from` reaches, wherever a clip cuts it.
  bool At(int y, int from, int lo, int hi, Row* row) const;
  // Whether the point lies inside the picture (unsigned: left of or above it wraps).
  bool Inside(int32_t u, int32_t v) const {
    return static_cast<uint32_t>(u) < limitU_ && static_cast<uint32_t>(v) < limitV_;
  }

 private:
  float cos_, sin_;                            // of the turn
  float pictureXPerPixel_, pictureYPerPixel_;  // picture pixels per screen pixel, along and across it
  float halfBoxW_, halfBoxH_;
  float pictureW_, pictureH_;
  float stepU_, stepV_;              // how far the picture point moves from one column to the next
  int32_t fixedStepU_, fixedStepV_;  // the same, 16.16
  uint32_t limitU_, limitV_;
  bool fx_, fy_;
};

}  // namespace engine
