/*
 * Turns a picture's row spans into rectangles one band at a time, by widening, sorting and merging
 * the spans that the band and its neighbouring rows hold.
 */
#include "engine/sdl/covered_blocks.h"

#include <algorithm>
#include <utility>

namespace engine {

std::vector<SDL_Rect> CoveredBlocks::Of(const PixelRuns& runs, int width, int bandRows, int joinGap) {
  std::vector<SDL_Rect> blocks;
  std::vector<std::pair<int, int>> spans;
  const int height = runs.height();
  bandRows = std::max(1, bandRows);
  for (int y0 = 0; y0 < height; y0 += bandRows) {
    const int y1 = std::min(height, y0 + bandRows);
    spans.clear();
    for (int y = std::max(0, y0 - 1); y < std::min(height, y1 + 1); ++y) {
      for (const PixelRuns::Span* s = runs.RowBegin(y); s != runs.RowEnd(y); ++s) {
        spans.emplace_back(std::max(0, s->begin - 1), std::min(width, s->end + 1));
      }
    }
    std::sort(spans.begin(), spans.end());
    for (size_t i = 0; i < spans.size();) {
      int begin = spans[i].first, end = spans[i].second;
      // Sorted starts let one pass merge them. With a joinGap of 6, a block ending at 10 takes in
      // a span starting at 16 but not one at 17; max is needed because a later span may end
      // sooner.
      for (++i; i < spans.size() && spans[i].first <= end + joinGap; ++i) end = std::max(end, spans[i].second);
      blocks.push_back({begin, y0, end - begin, y1 - y0});
    }
  }
  return blocks;
}

double CoveredBlocks::Share(const std::vector<SDL_Rect>& blocks, int width, int height) {
  double area = 0.0;
  for (const SDL_Rect& b : blocks) area += static_cast<double>(b.w) * b.h;
  // A picture without area counts as fully covered, which also avoids dividing by zero.
  return width > 0 && height > 0 ? area / (static_cast<double>(width) * height) : 1.0;
}

}  // namespace engine
