#include "engine/replay/field_units.h"

#include <cmath>

namespace engine {

namespace {
float Back(double field, double scale, double half) { return static_cast<float>(field * scale + half); }

// The nearest double that maps back to `pixel` exactly, starting from the plain quotient.
double Exact(float pixel, double scale, double half, double field) {
  for (int step = 0; step < 64; ++step) {
    float back = Back(field, scale, half);
    if (back == pixel) return field;
    field = std::nextafter(field, back < pixel ? INFINITY : -INFINITY);
  }
  return field;
}
}  // namespace

FieldUnits::Point FieldUnits::FromPixel(Vec2 pixel, const View& view) {
  const double ppu = static_cast<double>(view.pixelsPerUnit());
  const double hw = view.screen().width * 0.5;
  const double hh = view.screen().height * 0.5;
  Point p;
  p.x = Exact(pixel.x, ppu, hw, (static_cast<double>(pixel.x) - hw) / ppu);
  // y: field up, pixels down, so the helper works on the negated pixel.
  p.y = Exact(-pixel.y, ppu, -hh, (hh - static_cast<double>(pixel.y)) / ppu);
  return p;
}

Vec2 FieldUnits::ToPixel(Point field, const View& view) {
  const double ppu = static_cast<double>(view.pixelsPerUnit());
  const double hw = view.screen().width * 0.5;
  const double hh = view.screen().height * 0.5;
  // + 0: the top edge is +0, as a screen gives it, not -0.
  return {Back(field.x, ppu, hw), -Back(field.y, ppu, -hh) + 0.0f};
}

}  // namespace engine
