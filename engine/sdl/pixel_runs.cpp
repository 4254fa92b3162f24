/*
 * Scans a surface row by row for pixels with alpha above 0 and records them as column spans,
 * indexed by row.
 */
#include "engine/sdl/pixel_runs.h"

namespace engine {

std::shared_ptr<const PixelRuns> PixelRuns::Of(const SDL_Surface& surface) {
  auto runs = std::make_shared<PixelRuns>();
  if (surface.w > 0xffff) return nullptr;  // spans hold 16-bit columns
  runs->rowStart_.reserve(static_cast<size_t>(surface.h) + 1u);
  for (int y = 0; y < surface.h; ++y) {
    // A row without colour adds no spans, so its start equals the next row's.
    runs->rowStart_.push_back(static_cast<uint32_t>(runs->spans_.size()));
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface.pixels) +
                                                        static_cast<ptrdiff_t>(y) * surface.pitch);
    int x = 0;
    while (x < surface.w) {
      while (x < surface.w && (row[x] >> 24) == 0u) ++x;
      if (x == surface.w) break;
      const int begin = x;
      int end = x;
      // A span ends at a gap of kJoinGap transparent pixels or at the row's end.
      while (x < surface.w) {
        // With colour at column 3, end is 4: colour at 12 still joins the span, but if 12 is clear
        // too, 12 - 4 reaches 8 and the span closes as 3 to 4.
        if ((row[x] >> 24) != 0u) {
          end = ++x;
        } else if (x - end >= kJoinGap) {
          break;
        } else {
          ++x;
        }
      }
      runs->spans_.push_back({static_cast<uint16_t>(begin), static_cast<uint16_t>(end)});
    }
  }
  // The extra entry gives RowEnd its bound for the last row.
  runs->rowStart_.push_back(static_cast<uint32_t>(runs->spans_.size()));
  return runs;
}

}  // namespace engine
