#pragma once

#include "engine/camera.h"
#include "engine/math.h"

namespace engine {

// Screen pixels to field units and back: world units from the middle of the screen, y up,
// at the camera's scale (the camera's own offset, a shake, is left out). Kept in double
// precision and chosen so that a pixel comes back bit for bit on a screen of the size it
// was recorded on; another size gets the same spot on the field.
class FieldUnits {
 public:
  struct Point {
    double x = 0.0;
    double y = 0.0;
  };
  static Point FromPixel(Vec2 pixel, const View& view);
  static Vec2 ToPixel(Point field, const View& view);
};

}  // namespace engine
