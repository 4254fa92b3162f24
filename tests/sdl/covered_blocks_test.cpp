// The blocks a sparse picture is drawn as on a GPU, cut fine or coarse: they reach every
// pixel that holds colour and every pixel smooth sampling blends it into, never overlap
// (an overlap would be blended twice), and are a small part of a star field.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/sdl/covered_blocks.h"
#include "engine/sdl/pixel_runs.h"

namespace {

using engine::CoveredBlocks;

struct Picture {
  int w, h;
  std::vector<SDL_Point> coloured;
};

TEST(CoveredBlocks, ReachEveryColouredPixelAndItsNeighboursOnceEach) {
  const Picture pictures[] = {
      {200, 150, {{0, 0}, {199, 149}, {57, 15}, {57, 16}, {120, 31}, {121, 32}, {10, 90}}},  // scattered stars
      {64, 40, {}},                                                                          // clear
      {33, 47, {{16, 0}, {0, 23}, {32, 23}, {16, 46}}},                                      // edges only
  };
  for (const Picture& p : pictures) {
    SCOPED_TRACE(std::to_string(p.w) + "x" + std::to_string(p.h));
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, p.w, p.h, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(s, nullptr);
    SDL_memset(s->pixels, 0, static_cast<size_t>(s->pitch) * static_cast<size_t>(p.h));
    for (const SDL_Point& c : p.coloured) {
      reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + c.y * s->pitch)[c.x] = 0x80ffffffu;
    }
    const auto runs = engine::PixelRuns::Of(*s);
    SDL_FreeSurface(s);
    // Every cut, fine to coarse.
    for (const auto& [rows, gap] : {std::pair{CoveredBlocks::kBandRows, CoveredBlocks::kJoinGap}, std::pair{1, 0},
                                   std::pair{32, 16}, std::pair{64, 32}}) {
      SCOPED_TRACE(std::to_string(rows) + " rows, gap " + std::to_string(gap));
      const std::vector<SDL_Rect> blocks = CoveredBlocks::Of(*runs, p.w, rows, gap);
      std::vector<int> covered(static_cast<size_t>(p.w * p.h), 0);
      for (const SDL_Rect& b : blocks) {
        ASSERT_TRUE(b.x >= 0 && b.y >= 0 && b.w > 0 && b.h > 0 && b.x + b.w <= p.w && b.y + b.h <= p.h);
        for (int y = b.y; y < b.y + b.h; ++y) {
          for (int x = b.x; x < b.x + b.w; ++x) ++covered[static_cast<size_t>(y * p.w + x)];
        }
      }
      for (int v : covered) EXPECT_LE(v, 1);
      for (const SDL_Point& c : p.coloured) {
        for (int y = std::max(0, c.y - 1); y <= std::min(p.h - 1, c.y + 1); ++y) {
          for (int x = std::max(0, c.x - 1); x <= std::min(p.w - 1, c.x + 1); ++x) {
            EXPECT_EQ(covered[static_cast<size_t>(y * p.w + x)], 1) << x << "," << y << " near " << c.x << "," << c.y;
          }
        }
      }
      if (p.coloured.empty()) {
        EXPECT_TRUE(blocks.empty());
      }
      if (p.w == 200) {
        EXPECT_LT(CoveredBlocks::Share(blocks, p.w, p.h), 0.1);
      }
    }
  }
}

}  // namespace
