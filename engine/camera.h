#pragma once

#include "engine/math.h"

namespace engine {

// An orthographic camera looking down +z. It shows `halfHeight` world units above and
// below its position; the width follows the screen's aspect ratio.
struct Camera {
  float halfHeight = 5.0f;
  Color background{0.0f, 0.0f, 0.0f, 1.0f};
};

struct ScreenSize {
  int width = 540;
  int height = 960;
};

// The camera's view rectangle in world units, and conversions to and from pixels
// (pixel y grows downwards, as on screens).
class View {
 public:
  View(Vec2 center, float halfHeight, ScreenSize screen);
  Vec2 center() const { return center_; }
  float halfWidth() const { return halfWidth_; }
  float halfHeight() const { return halfHeight_; }
  ScreenSize screen() const { return screen_; }
  float pixelsPerUnit() const;
  Vec2 ScreenToWorld(Vec2 pixel) const;
  Vec2 WorldToScreen(Vec2 world) const;
  bool Overlaps(Vec2 min, Vec2 max) const;

 private:
  Vec2 center_;
  float halfHeight_;
  float halfWidth_;
  ScreenSize screen_;
};

}  // namespace engine
