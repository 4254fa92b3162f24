// Touches go into a recording in field units and must come back as the very same pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "engine/replay/field_units.h"

namespace {

using engine::FieldUnits;
using engine::Vec2;
using engine::View;

TEST(FieldUnits, EveryPixelComesBackBitForBitOnTheSameScreen) {
  struct Screen {
    int w, h;
    Vec2 camera;
  } screens[] = {{540, 960, {0.0f, 0.0f}}, {1080, 2340, {0.0f, 0.0f}}, {541, 961, {0.13f, -0.07f}}, {64, 64, {0.0f, 0.0f}}};
  std::mt19937 rng(11);
  for (const Screen& s : screens) {
    View view(s.camera, 5.0f, {s.w, s.h});
    std::uniform_real_distribution<float> x(0.0f, static_cast<float>(s.w)), y(0.0f, static_cast<float>(s.h));
    std::vector<Vec2> pixels{{0.0f, 0.0f}, {static_cast<float>(s.w), static_cast<float>(s.h)}, {0.5f, 1e-3f}};
    for (int i = 0; i < 20000; ++i) pixels.push_back({x(rng), y(rng)});
    for (Vec2 p : pixels) {
      Vec2 back = FieldUnits::ToPixel(FieldUnits::FromPixel(p, view), view);
      ASSERT_EQ(std::memcmp(&back.x, &p.x, sizeof p.x), 0) << s.w << "x" << s.h << " x " << p.x;
      ASSERT_EQ(std::memcmp(&back.y, &p.y, sizeof p.y), 0) << s.w << "x" << s.h << " y " << p.y;
    }
  }
}

TEST(FieldUnits, AreWorldUnitsFromTheMiddleAndKeepTheSpotOnAnotherScreen) {
  View small({0.0f, 0.0f}, 5.0f, {540, 960});
  FieldUnits::Point p = FieldUnits::FromPixel({540.0f, 0.0f}, small);  // top right corner
  EXPECT_NEAR(p.x, 2.8125, 1e-9);
  EXPECT_NEAR(p.y, 5.0, 1e-9);
  // A camera shake moves the world, not the finger's place on the field.
  View shaken({0.3f, 0.2f}, 5.0f, {540, 960});
  EXPECT_NEAR(FieldUnits::FromPixel({540.0f, 0.0f}, shaken).x, 2.8125, 1e-9);
  View big({0.0f, 0.0f}, 5.0f, {1080, 1920});
  Vec2 there = FieldUnits::ToPixel(p, big);
  EXPECT_FLOAT_EQ(there.x, 1080.0f);
  EXPECT_FLOAT_EQ(there.y, 0.0f);
}

}  // namespace
