/*
 * Turns a field half height and a screen size into a view rectangle, which the pixel conversions
 * and overlap tests then read. The constructor works out the extents once and nothing here changes
 * them later, so a resized screen needs a new View.
 */
#include "engine/camera.h"

namespace engine {

View::View(Vec2 center, float halfHeight, ScreenSize screen)
    : center_(center), halfHeight_(halfHeight), screen_(screen) {
  float aspect = screen.height > 0 ? static_cast<float>(screen.width) / static_cast<float>(screen.height) : 1.0f;
  fieldHalfHeight_ = halfHeight;
  fieldHalfWidth_ = halfHeight * kFieldAspect;
  if (aspect >= kFieldAspect) {
    halfWidth_ = halfHeight * aspect;
  } else {
    // Taller than the field: the field keeps its width and the view grows upwards and
    // downwards, so a phone's whole screen shows the game.
    halfWidth_ = fieldHalfWidth_;
    // On a 1080 by 2400 screen the aspect is 0.45, so a half height of 5 gives a half width of
    // 2.8125 and a half height of 6.25.
    halfHeight_ = fieldHalfWidth_ / aspect;
  }
}

float View::pixelsPerUnit() const {
  return static_cast<float>(screen_.height) / (2.0f * halfHeight_);
}

Vec2 View::ScreenToWorld(Vec2 pixel) const {
  float ppu = pixelsPerUnit();
  return {center_.x + (pixel.x - static_cast<float>(screen_.width) * 0.5f) / ppu,
          center_.y + (static_cast<float>(screen_.height) * 0.5f - pixel.y) / ppu};
}

Vec2 View::WorldToScreen(Vec2 world) const {
  float ppu = pixelsPerUnit();
  return {(world.x - center_.x) * ppu + static_cast<float>(screen_.width) * 0.5f,
          static_cast<float>(screen_.height) * 0.5f - (world.y - center_.y) * ppu};
}

bool View::Overlaps(Vec2 min, Vec2 max) const {
  // Edges that just touch count as overlapping.
  return max.x >= center_.x - halfWidth_ && min.x <= center_.x + halfWidth_ &&
         max.y >= center_.y - halfHeight_ && min.y <= center_.y + halfHeight_;
}

bool View::OverlapsField(Vec2 min, Vec2 max) const {
  return max.x >= center_.x - fieldHalfWidth_ && min.x <= center_.x + fieldHalfWidth_ &&
         max.y >= center_.y - fieldHalfHeight_ && min.y <= center_.y + fieldHalfHeight_;
}

}  // namespace engine
