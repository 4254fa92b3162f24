/*
 * Maps rows of a turned picture's bounding box back to points in the unturned picture. The
 * constructor works out once what all rows share: the turn, the scale, and the step per column in
 * float and in 16.16. At then finds where a row enters and leaves the picture and fills a Row,
 * from which a caller can go along the row by integer additions alone.
 */
#include "engine/sdl/turned_walk.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

namespace {
constexpr float kDegToRadF = 3.14159265358979f / 180.0f;
constexpr float kOne = 65536.0f;
}  // namespace

TurnedWalk::TurnedWalk(const SDL_Surface& source, const SoftwareCanvas::Turn& t, const SDL_Rect& box, int flip) {
  const float rad = static_cast<float>(t.angle) * kDegToRadF;
  cos_ = std::cos(rad);
  sin_ = std::sin(rad);
  // Each picture pixel per screen pixel, along and across the turned picture.
  pictureXPerPixel_ = static_cast<float>(source.w) / t.width;
  pictureYPerPixel_ = static_cast<float>(source.h) / t.height;
  halfBoxW_ = static_cast<float>(box.w) * 0.5f;
  halfBoxH_ = static_cast<float>(box.h) * 0.5f;
  pictureW_ = static_cast<float>(source.w);
  pictureH_ = static_cast<float>(source.h);
  // One column to the right moves the screen point by (1, 0); turning that back gives (cos, -sin),
  // scaled to picture pixels.
  stepU_ = cos_ * pictureXPerPixel_;
  stepV_ = -sin_ * pictureYPerPixel_;
  fixedStepU_ = static_cast<int32_t>(std::lround(stepU_ * kOne));
  fixedStepV_ = static_cast<int32_t>(std::lround(stepV_ * kOne));
  limitU_ = static_cast<uint32_t>(source.w) << 16;
  limitV_ = static_cast<uint32_t>(source.h) << 16;
  fx_ = (flip & SDL_FLIP_HORIZONTAL) != 0;
  fy_ = (flip & SDL_FLIP_VERTICAL) != 0;
}

bool TurnedWalk::At(int y, int from, int lo, int hi, Row* row) const {
  const float dy = static_cast<float>(y) + 0.5f - halfBoxH_;
  // Pixels are sampled at their centres, hence the half. For an unturned picture 50 wide drawn 100
  // wide, dx is -49.5 and u0 is -49.5 * 0.5 + 25 = 0.25.
  const float dx = 0.5f - halfBoxW_;
  // Back through the turn: the picture point under the box's first pixel of this row.
  const float u0 = (dx * cos_ + dy * sin_) * pictureXPerPixel_ + pictureW_ * 0.5f;
  const float v0 = (-dx * sin_ + dy * cos_) * pictureYPerPixel_ + pictureH_ * 0.5f;
  // The run of this row that lands inside the picture.
  float first = static_cast<float>(from), to = static_cast<float>(hi);
  auto clip = [&](float start, float step, float size) {
    // Solves start + step * column for 0 and for size: start -10, step 0.5, size 50 gives columns
    // 20 to 120. A step near zero, as at a quarter turn, would make the division blow up, so there
    // the whole row is either in or out.
    if (step > 1e-6f || step < -1e-6f) {
      float a = (0.0f - start) / step, b = (size - start) / step;
      if (a > b) std::swap(a, b);
      first = std::max(first, a);
      to = std::min(to, b);
    } else if (start < 0.0f || start >= size) {
      to = first;
    }
  };
  clip(u0, stepU_, pictureW_);
  clip(v0, stepV_, pictureH_);
  // The ends are rounded outward, so the outermost points can fall just outside the picture;
  // Inside tells.
  const int start = std::max(static_cast<int>(std::floor(first)), from);
  row->x0 = std::max(start, lo);
  row->x1 = std::min(static_cast<int>(std::ceil(to)), hi);
  if (row->x0 >= row->x1) return false;
  const int32_t steps = row->x0 - start;
  // Float is used only at the start column and whole fixed steps lead on to x0, so rows cut at
  // different lo values land on identical points.
  row->u = static_cast<int32_t>(std::floor((u0 + stepU_ * static_cast<float>(start)) * kOne)) + steps * fixedStepU_;
  row->v = static_cast<int32_t>(std::floor((v0 + stepV_ * static_cast<float>(start)) * kOne)) + steps * fixedStepV_;
  row->stepU = fixedStepU_;
  row->stepV = fixedStepV_;
  if (fx_) {
    // Mirrors within the limit: for a width of 4 the limit is 262144, so point 0 becomes 262143
    // and the step changes sign.
    row->u = static_cast<int32_t>(limitU_) - 1 - row->u;
    row->stepU = -row->stepU;
  }
  if (fy_) {
    row->v = static_cast<int32_t>(limitV_) - 1 - row->v;
    row->stepV = -row->stepV;
  }
  return true;
}

}  // namespace engine
