#pragma once

#include "engine/math.h"

namespace engine {

// An orthographic camera looking down +z. It shows `halfHeight` world units above and
// below its position; the width follows the screen's aspect ratio.
struct Camera {
  float halfHeight = 5.0f;
  Color background{0.0f, 0.0f, 0.0f, 1.0f};
  // Laid over the scenery outside the play field, when the window shows some, under
  // everything drawn at `shadeOrder` and above: the field's edge, where play is cut off,
  // is then an edge the player sees. Clear (the default) lays nothing.
  Color outsideShade{0.0f, 0.0f, 0.0f, 0.0f};
  int shadeOrder = 0;
};

// The play field is a portrait frame this wide for its height. A wider window shows
// scenery beside it and a taller one above and below it, but the field, its edges and
// what the camera "sees" stay the same as on a phone.
inline constexpr float kFieldAspect = 9.0f / 16.0f;

// How far down from the top of the screen and up from its bottom the platform's own
// things reach (a notch, the status bar, a gesture bar), in the picture's pixels.
struct SafeArea {
  int top = 0;
  int bottom = 0;
};

struct ScreenSize {
  int width = 540;
  int height = 960;
};

// What the anchored objects are laid out by: the screen and the edges kept from it.
struct ScreenLayout {
  ScreenSize screen;
  SafeArea safe;
};

// The camera's view rectangle in world units, and conversions to and from pixels
// (pixel y grows downwards, as on screens). The camera's half height is the field's: the
// view is the field, widened or heightened to the screen's shape, never cut down.
class View {
 public:
  View(Vec2 center, float halfHeight, ScreenSize screen);
  Vec2 center() const { return center_; }
  float halfWidth() const { return halfWidth_; }
  float halfHeight() const { return halfHeight_; }
  // Half the play field's size: a portrait frame in the middle of the view.
  float fieldHalfWidth() const { return fieldHalfWidth_; }
  float fieldHalfHeight() const { return fieldHalfHeight_; }
  ScreenSize screen() const { return screen_; }
  float pixelsPerUnit() const;
  Vec2 ScreenToWorld(Vec2 pixel) const;
  Vec2 WorldToScreen(Vec2 world) const;
  bool Overlaps(Vec2 min, Vec2 max) const;
  bool OverlapsField(Vec2 min, Vec2 max) const;

 private:
  Vec2 center_;
  float halfHeight_;
  float halfWidth_;
  float fieldHalfWidth_;
  float fieldHalfHeight_;
  ScreenSize screen_;
};

}  // namespace engine
