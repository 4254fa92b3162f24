// The GPU draws a picture with clear parts as whatever costs least at the size it is
// drawn: a thin ring drawn large as its blocks and drawn small as one quad, a star field
// as blocks at any size, an opaque picture whole, a clear one as nothing.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/sdl/covered_blocks.h"
#include "engine/sdl/picture_cover.h"
#include "engine/sdl/pixel_runs.h"

namespace {

using engine::PictureCover;

// The runs of a w x h picture coloured where `coloured` says.
std::shared_ptr<const engine::PixelRuns> RunsOf(int w, int h, const std::function<bool(int, int)>& coloured) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (s == nullptr) return nullptr;
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < w; ++x) row[x] = coloured(x, y) ? 0xc0ffffffu : 0u;
  }
  auto runs = engine::PixelRuns::Of(*s);
  SDL_FreeSurface(s);
  return runs;
}

bool Ring(int x, int y) {
  const double r = std::hypot(x - 199.5, y - 199.5);
  return r > 190.0 && r < 196.0;
}

bool Stars(int x, int y) { return x % 97 == 13 && y % 89 == 40; }

TEST(PictureCover, DrawsWhatCostsLeastAtTheSizeItIsDrawn) {
  struct Case {
    const char* what;
    std::function<bool(int, int)> coloured;
    double areaScale;
    bool whole;
  };
  const Case cases[] = {
      {"thin ring at its size", Ring, 1.0, false},
      {"thin ring drawn large", Ring, 4.0, false},
      {"thin ring drawn 40 px wide", Ring, 0.01, true},
      {"stars at their size", Stars, 1.0, false},
      {"stars drawn half as wide", Stars, 0.25, false},
      {"opaque", [](int, int) { return true; }, 1.0, true},
      {"opaque drawn large", [](int, int) { return true; }, 9.0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto runs = RunsOf(400, 400, c.coloured);
    ASSERT_TRUE(runs);
    const PictureCover cover(*runs, 400, 400);
    const std::vector<SDL_Rect>* blocks = cover.Cheapest(c.areaScale);
    EXPECT_EQ(blocks == nullptr, c.whole);
    if (blocks != nullptr) {
      EXPECT_LT(engine::CoveredBlocks::Share(*blocks, 400, 400), 0.2);
    }
  }
}

TEST(PictureCover, ARingDrawnSmallerIsCutCoarser) {
  const auto runs = RunsOf(400, 400, Ring);
  ASSERT_TRUE(runs);
  const PictureCover cover(*runs, 400, 400);
  const std::vector<SDL_Rect>* large = cover.Cheapest(4.0);
  const std::vector<SDL_Rect>* small = cover.Cheapest(0.15);
  ASSERT_NE(large, nullptr);
  ASSERT_NE(small, nullptr);
  EXPECT_LT(small->size(), large->size());
  EXPECT_LT(engine::CoveredBlocks::Share(*large, 400, 400), engine::CoveredBlocks::Share(*small, 400, 400));
}

TEST(PictureCover, AClearPictureIsDrawnAsNothing) {
  const auto runs = RunsOf(64, 48, [](int, int) { return false; });
  ASSERT_TRUE(runs);
  const PictureCover cover(*runs, 64, 48);
  const std::vector<SDL_Rect>* blocks = cover.Cheapest(1.0);
  ASSERT_NE(blocks, nullptr);
  EXPECT_TRUE(blocks->empty());
}

}  // namespace
