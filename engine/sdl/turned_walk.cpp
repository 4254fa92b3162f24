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
  c_ = std::cos(rad);
  sn_ = std::sin(rad);
  // Each picture pixel per screen pixel, along and across the turned picture.
  kx_ = static_cast<float>(source.w) / t.width;
  ky_ = static_cast<float>(source.h) / t.height;
  ox_ = static_cast<float>(box.w) * 0.5f;
  oy_ = static_cast<float>(box.h) * 0.5f;
  sw_ = static_cast<float>(source.w);
  sh_ = static_cast<float>(source.h);
  du_ = c_ * kx_;
  dv_ = -sn_ * ky_;
  fdu_ = static_cast<int32_t>(std::lround(du_ * kOne));
  fdv_ = static_cast<int32_t>(std::lround(dv_ * kOne));
  limitU_ = static_cast<uint32_t>(source.w) << 16;
  limitV_ = static_cast<uint32_t>(source.h) << 16;
  fx_ = (flip & SDL_FLIP_HORIZONTAL) != 0;
  fy_ = (flip & SDL_FLIP_VERTICAL) != 0;
}

bool TurnedWalk::At(int y, int from, int lo, int hi, Row* row) const {
  const float dy = static_cast<float>(y) + 0.5f - oy_;
  const float dx = 0.5f - ox_;
  // Back through the turn: the picture point under the box's first pixel of this row.
  const float u0 = (dx * c_ + dy * sn_) * kx_ + sw_ * 0.5f;
  const float v0 = (-dx * sn_ + dy * c_) * ky_ + sh_ * 0.5f;
  // The run of this row that lands inside the picture.
  float first = static_cast<float>(from), to = static_cast<float>(hi);
  auto clip = [&](float start, float step, float size) {
    if (step > 1e-6f || step < -1e-6f) {
      float a = (0.0f - start) / step, b = (size - start) / step;
      if (a > b) std::swap(a, b);
      first = std::max(first, a);
      to = std::min(to, b);
    } else if (start < 0.0f || start >= size) {
      to = first;
    }
  };
  clip(u0, du_, sw_);
  clip(v0, dv_, sh_);
  const int start = std::max(static_cast<int>(std::floor(first)), from);
  row->x0 = std::max(start, lo);
  row->x1 = std::min(static_cast<int>(std::ceil(to)), hi);
  if (row->x0 >= row->x1) return false;
  const int32_t steps = row->x0 - start;
  row->u = static_cast<int32_t>(std::floor((u0 + du_ * static_cast<float>(start)) * kOne)) + steps * fdu_;
  row->v = static_cast<int32_t>(std::floor((v0 + dv_ * static_cast<float>(start)) * kOne)) + steps * fdv_;
  row->su = fdu_;
  row->sv = fdv_;
  if (fx_) {
    row->u = static_cast<int32_t>(limitU_) - 1 - row->u;
    row->su = -row->su;
  }
  if (fy_) {
    row->v = static_cast<int32_t>(limitV_) - 1 - row->v;
    row->sv = -row->sv;
  }
  return true;
}

}  // namespace engine
